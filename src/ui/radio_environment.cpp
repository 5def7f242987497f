/*
 * Fills a table of factories that build the radio widgets when they are called, so no widget is
 * made here. The page factories take the page context and a parent. Four of the panes subscribe to
 * the observer themselves, while the Wi-Fi view knows no context and is wired up by its factory.
 */
#include "ui/radio_environment.h"

#include "engine/monitor.h"
#include "ui/assignment_sheet.h"
#include "ui/device_details_sheet.h"
#include "ui/locale_date_texts.h"
#include "ui/monitor_observer.h"
#include "ui/radio_pages.h"

namespace veltrow {

WindowExtensions radioEnvironmentExtensions(BleCentralFactory& centrals, HidInput* hid,
                                            const RadioSeams& radio, DateTexts dates,
                                            std::function<std::string()> radioNote) {
  WindowExtensions extensions;
  extensions.pages[MonitorPage::nearby] = [](PageContext& context, QWidget* parent) -> QWidget* {
    return new NearbyPane(context, parent);
  };
  extensions.pages[MonitorPage::known] = [](PageContext& context, QWidget* parent) -> QWidget* {
    return new KnownPane(context, parent);
  };
  extensions.radioNote = std::move(radioNote);
  // Copies from the member because the parameter was moved from on the line before and no longer
  // holds the note.
  extensions.pages[MonitorPage::adapter] = [note = extensions.radioNote](
                                               PageContext& context, QWidget* parent) -> QWidget* {
    return new AdapterPane(context, parent, note);
  };
  extensions.pages[MonitorPage::wifi] = [](PageContext& context, QWidget* parent) -> QWidget* {
    auto* view = new WiFiLinkView(parent);
    view->setReading(context.monitor.wifi());
    // With the view as context object the connection ends when the view is destroyed. The lambda
    // holds the page context by reference, so that must outlive the view.
    QObject::connect(&context.observer, &MonitorObserver::changed, view,
                     [view, &context] { view->setReading(context.monitor.wifi()); });
    return view;
  };
  extensions.pages[MonitorPage::survey] = [](PageContext& context, QWidget* parent) -> QWidget* {
    return new SurveyPane(context, parent);
  };
  extensions.assignSheet = [hid](PageContext& context, QWidget* parent) -> QDialog* {
    return new AssignmentView(context, hid, parent);
  };
  extensions.deviceDetails = [&centrals, radio, dates = std::move(dates)](
                                 PageContext& context, const DeviceSelection& selection,
                                 QWidget* parent) -> QDialog* {
    // Copied because the captured dates are const here and must serve the next sheet too. If
    // either function is missing, both are replaced, so the two formats come from one source.
    DateTexts texts = dates;
    if (!texts.numericShort || !texts.abbreviatedStandard) texts = localeDateTexts(context.timeText);
    return new DeviceInfo(context, selection, centrals, radio, std::move(texts), parent);
  };
  return extensions;
}

}  // namespace veltrow
