#pragma once

// A main window with the radio-environment pages and both sheets, over the engine fixture's
// fakes plus scripted HID input and a Bluetooth cache. Header only: the support sources are
// built into every widget test program.

#include <QDialog>
#include <QTest>
#include <memory>

#include "support/fake_cache.h"
#include "support/fake_hid.h"
#include "window_fixture.h"
#include "ui/main_window.h"
#include "ui/radio_environment.h"

namespace veltrow::testing {

class RadioWindowFixture : public EngineFixture {
 protected:
  RadioWindowFixture() {
    radio.report = &report;
    radio.wifi = &wifi;
    radio.cache = &cache;
  }

  // Dates as fixed texts built from the fixture's clock, so rows can be compared exactly.
  DateTexts dates() const {
    return DateTexts{[this](TimePoint t) { return "numeric " + clock.timeOfDay(t); },
                     [this](TimePoint t) { return "abbreviated " + clock.timeOfDay(t); }};
  }

  std::unique_ptr<MainWindow> makeWindow(bool withHid = true,
                                         std::function<std::string()> radioNote = {}) {
    WindowExtensions extensions = radioEnvironmentExtensions(
        centrals, withHid ? &hid : nullptr, radio, dates(), std::move(radioNote));
    extensions.timeFormatter = &clock;
    extensions.reveal = [](const std::filesystem::path&) {};
    return std::make_unique<MainWindow>(*monitor, runtime, "", false, std::move(extensions));
  }

  template <typename Page>
  Page* showPage(MainWindow& window, MonitorPage page) {
    window.showPage(page);
    QWidget* shown = window.pageWidget();
    if (!shown) return nullptr;
    if (auto* itself = qobject_cast<Page*>(shown)) return itself;
    return shown->findChild<Page*>();
  }

  static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  FakeHid hid{&runtime};
  FakeBluetoothCache cache;
  RadioSeams radio;
};

}  // namespace veltrow::testing
