/*
 * Picks the broker options for a start, opens the MQTT link and shows the venue on a page.
 * openMqttLink turns options into a started publisher and a started VenueFeed. The feed's timer
 * moves received messages from the subscriber into the model and emits changed(), on which
 * VenuePage rebuilds its rows from that same model. The page keeps only a reference to the feed,
 * so the feed must outlive it.
 */
#include "app/gui/venue_link.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/cli/mqtt_settings.h"
#include "model/text.h"
#include "model/words.h"
#include "mqtt/venue_view.h"
#include "ui/basic_widgets.h"
#include "ui/style.h"

namespace veltrow::gui {
namespace {

constexpr int kPumpMilliseconds = 250;

// The kept settings, by key; the password itself is never kept.
const std::pair<const char*, std::optional<std::string> cli::MqttOptions::*> kKept[] = {
    {"mqtt/url", &cli::MqttOptions::url},
    {"mqtt/panel", &cli::MqttOptions::panel},
    {"mqtt/caFile", &cli::MqttOptions::caFile},
    {"mqtt/certFile", &cli::MqttOptions::certFile},
    {"mqtt/keyFile", &cli::MqttOptions::keyFile},
    {"mqtt/passwordFile", &cli::MqttOptions::passwordFile}};

}  // namespace

VenueFeed::VenueFeed(mqtt::Settings settings, std::string clientId)
    : subscriber_(std::move(settings), std::move(clientId)) {
  connect(&timer_, &QTimer::timeout, this, &VenueFeed::pump);
}

std::optional<mqtt::SettingsError> VenueFeed::start() {
  auto error = subscriber_.start();
  if (!error) timer_.start(kPumpMilliseconds);
  return error;
}

// Emits changed() at most once a pass, however many messages came in, so the page is rebuilt once.
void VenueFeed::pump() {
  bool changedAny = false;
  for (const mqtt::Received& message : subscriber_.take()) {
    if (!model_.receive(message.topic, message.payload, message.at).empty()) changedAny = true;
  }
  const bool linked = subscriber_.status().state == mqtt::LinkState::connected;
  // Runs on passes without messages too: the model is told the time and the link state and may
  // change from those alone.
  if (!model_.tick(std::chrono::steady_clock::now(), linked).empty()) changedAny = true;
  // Losses are compared as one sum: with losses_ at 4, 2 rejected and 3 dropped make 5, so the
  // page redraws its loss line though no panel changed.
  if (model_.rejected() + subscriber_.dropped() != losses_) {
    losses_ = model_.rejected() + subscriber_.dropped();
    changedAny = true;
  }
  if (changedAny) Q_EMIT changed();
}

cli::MqttOptions rememberedMqttOptions(const cli::MqttOptions& given, bool forget, bool simulated,
                                       QSettings& settings) {
  // Tested first, so a simulated run neither reads nor writes the store, even when asked to
  // forget.
  if (simulated) return given;
  if (forget) {
    // Removing the group name takes every "mqtt/" key with it. Options given in the same call are
    // not used either.
    settings.remove("mqtt");
    return {};
  }
  // The URL decides: with it the given set replaces the kept one whole, without it the kept set is
  // used.
  if (given.url) {
    for (const auto& [key, field] : kKept) {
      if (given.*field) {
        settings.setValue(key, QString::fromStdString(*(given.*field)));
      } else {
        // An option left out is cleared, or a certificate file kept for an earlier broker would be
        // paired with the new URL.
        settings.remove(key);
      }
    }
    return given;
  }
  cli::MqttOptions kept;
  for (const auto& [key, field] : kKept) {
    const QString value = settings.value(key).toString();
    if (!value.isEmpty()) kept.*field = value.toStdString();
  }
  // The other kept values mean nothing without a broker, so they are returned only together with a
  // URL.
  return kept.url ? kept : cli::MqttOptions{};
}

std::variant<std::unique_ptr<MqttLink>, std::string> openMqttLink(const cli::MqttOptions& options) {
  auto settings = cli::mqttSettings(options);
  if (auto* error = std::get_if<std::string>(&settings)) return *error;
  const auto& resolved = std::get<mqtt::Settings>(settings);
  auto link = std::make_unique<MqttLink>();
  link->publisher =
      std::make_unique<mqtt::Publisher>(resolved, options.panel.value_or(mqtt::hostPanelName()));
  // An early return destroys `link`, and with it whatever was started before the failure.
  if (auto error = link->publisher->start()) return error->message;
  // A broker drops the older of two connections that share a client ID, so the feed's must differ
  // from the publisher's.
  link->feed = std::make_unique<VenueFeed>(resolved, mqtt::venueClientId("window"));
  if (auto error = link->feed->start()) return error->message;
  return link;
}

VenuePage::VenuePage(VenueFeed& feed, QWidget* parent) : QWidget(parent), feed_(feed) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  link_ = new QLabel(this);
  styleLabel(link_, TextStyle::callout, SemanticColor::secondary);
  column->addWidget(link_);
  table_ = new QTableWidget(0, 4, this);
  table_->setHorizontalHeaderLabels(
      {ts(QT_TRANSLATE_NOOP("Words", "Panel")), ts(QT_TRANSLATE_NOOP("Words", "State")),
       ts(QT_TRANSLATE_NOOP("Words", "Position")), ts(QT_TRANSLATE_NOOP("Words", "Keypads"))});
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  column->addWidget(table_, 2);
  auto* heading = new QLabel(ts(QT_TRANSLATE_NOOP("Words", "Newest incidents")), this);
  styleLabel(heading, TextStyle::headline);
  column->addWidget(heading);
  incidents_ = new QListWidget(this);
  incidents_->setSelectionMode(QAbstractItemView::NoSelection);
  column->addWidget(incidents_, 1);
  connect(&feed_, &VenueFeed::changed, this, &VenuePage::redraw);
  // The feed may hold messages from before this page was built, and changed() comes only with the
  // next change.
  redraw();
}

void VenuePage::redraw() {
  const auto now = std::chrono::steady_clock::now();
  std::string link = "MQTT: " + feed_.status().text;
  const std::string loss = mqtt::lossLine(feed_.model(), feed_.dropped());
  if (!loss.empty()) link += std::string(kSeparator) + loss;
  link_->setText(qs(link));
  const auto rows = mqtt::venueRows(feed_.model(), now);
  // Surplus rows go here; in the rows that stay, setItem() deletes the item it replaces.
  table_->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const mqtt::VenuePanelRow& row = rows[r];
    std::string keypads;
    bool down = false;
    for (const mqtt::VenueKeypadCell& cell : row.keypads) {
      if (!keypads.empty()) keypads += "   ";
      // A panel's keypad and link words are this program's own, in the user's language.
      keypads += isolated(Words::tr(cell.title)) + " " + isolated(Words::tr(cell.link)) + " " +
                 cell.strength;
      down = down || cell.down;
    }
    const int at = static_cast<int>(r);
    // Text from the broker is isolated, so a right-to-left name cannot turn its row around.
    table_->setItem(at, 0, new QTableWidgetItem(qs(isolated(row.name))));
    auto* state = new QTableWidgetItem(ts(row.state));
    if (row.silent) state->setForeground(colorOf(SemanticColor::orange, table_));
    table_->setItem(at, 1, state);
    table_->setItem(at, 2, new QTableWidgetItem(qs(isolated(row.position))));
    auto* cells = new QTableWidgetItem(qs(isolated(keypads)));
    if (down) cells->setForeground(colorOf(SemanticColor::red, table_));
    table_->setItem(at, 3, cells);
  }
  table_->resizeColumnsToContents();
  incidents_->clear();
  for (const mqtt::VenueUpdate& entry : feed_.model().incidents())
    incidents_->addItem(qs(isolated(mqtt::entryLine(entry))));
}

}  // namespace veltrow::gui
