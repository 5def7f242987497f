#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <variant>

#include "app/cli/arguments.h"
#include "mqtt/publisher.h"
#include "mqtt/subscriber.h"
#include "mqtt/venue.h"

class QLabel;
class QSettings;
class QListWidget;
class QTableWidget;

namespace veltrow::gui {

// The venue as the window sees it: the subscriber's messages taken on the main thread four
// times a second into one model that outlives the page, which is built afresh at each showing.
class VenueFeed final : public QObject {
  Q_OBJECT
 public:
  VenueFeed(mqtt::Settings settings, std::string clientId);

  std::optional<mqtt::SettingsError> start();
  const mqtt::VenueModel& model() const { return model_; }
  mqtt::LinkStatus status() const { return subscriber_.status(); }
  std::uint64_t dropped() const { return subscriber_.dropped(); }
  // Takes what arrived; emits changed() when the model changed.
  void pump();

 Q_SIGNALS:
  void changed();

 private:
  mqtt::Subscriber subscriber_;
  mqtt::VenueModel model_;
  std::uint64_t losses_ = 0;
  QTimer timer_;
};

// The MQTT side of the window: this panel's publisher and the venue feed, both on one broker.
struct MqttLink {
  std::unique_ptr<mqtt::Publisher> publisher;
  std::unique_ptr<VenueFeed> feed;
};

// The broker options of this start: those given are kept for the next start, else the kept
// ones are used; --no-mqtt forgets them. Only runs on this computer's radios keep them, so a
// simulated run never publishes to a broker it was not told of.
cli::MqttOptions rememberedMqttOptions(const cli::MqttOptions& given, bool forget, bool simulated,
                                       QSettings& store);

// Connects to the broker of `options` (which name a URL); an error sentence for settings that
// can never work, such as an unreadable password file.
std::variant<std::unique_ptr<MqttLink>, std::string> openMqttLink(const cli::MqttOptions& options);

// The "Venue" page: every panel with its state and keypads, and the newest incidents.
class VenuePage final : public QWidget {
  Q_OBJECT
 public:
  explicit VenuePage(VenueFeed& feed, QWidget* parent = nullptr);

  QTableWidget* panelTable() const { return table_; }
  QListWidget* incidentList() const { return incidents_; }

 private:
  void redraw();

  VenueFeed& feed_;
  QLabel* link_ = nullptr;
  QTableWidget* table_ = nullptr;
  QListWidget* incidents_ = nullptr;
};

}  // namespace veltrow::gui
