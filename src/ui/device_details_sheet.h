#pragma once

#include <QDialog>
#include <memory>

#include "identify/identity_reader.h"
#include "radio/radio_seams.h"
#include "ui/logic/device_details_view.h"
#include "ui/logic/device_selection.h"
#include "ui/window_context.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace veltrow {

class BleCentralFactory;
class DiagnosticFields;
class SignalChart;

// Everything known about one device: the Mac's record of the paired side, the system's cached
// profile, the advertisements of the beacon side with their signal chart, and the Device
// Information read. The cached profile is looked up once when the sheet opens (only while
// scanning); a read under way is cancelled when scanning stops and when the sheet closes.
class DeviceInfo final : public QDialog {
  Q_OBJECT
 public:
  // `centrals` makes the read's own central; `radio` serves the cached-profile lookup on the
  // background pool. Both must outlive the sheet.
  DeviceInfo(PageContext& context, DeviceSelection selection, BleCentralFactory& centrals,
             const RadioSeams& radio, DateTexts dates, QWidget* parent = nullptr);
  ~DeviceInfo() override;

  const DeviceSelection& selection() const { return selection_; }
  const DeviceDetailsMemory& memory() const { return memory_; }
  const IdentityReader& identity() const { return identity_; }

  QLabel* titleLabel() const { return title_; }
  QPushButton* doneButton() const { return done_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // Each section's widget; hidden when the section does not apply.
  QWidget* identificationSection() const { return identification_.box; }
  QWidget* macRecordSection() const { return macRecord_.box; }
  QWidget* profileSection() const { return profile_.box; }
  QWidget* advertisementSection() const { return adverts_.box; }

  DiagnosticFields* advertisedFields() const { return identification_.advertised; }
  QPushButton* readButton() const { return identification_.read; }
  QPushButton* cancelReadButton() const { return identification_.cancel; }
  QLabel* readNote() const { return identification_.readNote; }
  QLabel* broadcastNote() const { return identification_.broadcast; }
  QLabel* readStatus() const { return identification_.status; }
  DiagnosticFields* identityFields() const { return identification_.fields; }
  DiagnosticFields* macRecordFields() const { return macRecord_.rows; }
  QLabel* absentNote() const { return macRecord_.absent; }
  DiagnosticFields* systemFields() const { return macRecord_.system; }
  DiagnosticFields* profileFields() const { return profile_.fields; }
  DiagnosticFields* identifierFields() const { return adverts_.identifier; }
  QLabel* waitingNote() const { return adverts_.waiting; }
  DiagnosticFields* advertisementFields() const { return adverts_.rows; }
  SignalChart* chart() const { return adverts_.chart; }
  DiagnosticFields* lastAdvertisementFields() const { return adverts_.properties; }

  void done(int result) override;

 public Q_SLOTS:
  // Follows the engine: the last known records, and the end of scanning.
  void refresh();

 private:
  struct IdentificationWidgets {
    QWidget* box = nullptr;
    DiagnosticFields* advertised = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* broadcast = nullptr;
    QPushButton* read = nullptr;
    QLabel* readNote = nullptr;
    QLabel* status = nullptr;
    DiagnosticFields* fields = nullptr;
    QWidget* divider = nullptr;
  };
  struct MacRecordWidgets {
    QWidget* box = nullptr;
    DiagnosticFields* rows = nullptr;
    QLabel* absent = nullptr;
    QLabel* systemTitle = nullptr;
    DiagnosticFields* system = nullptr;
  };
  struct ProfileWidgets {
    QWidget* box = nullptr;
    DiagnosticFields* fields = nullptr;
  };
  struct AdvertisementWidgets {
    QWidget* box = nullptr;
    DiagnosticFields* identifier = nullptr;
    QLabel* waiting = nullptr;
    DiagnosticFields* rows = nullptr;
    SignalChart* chart = nullptr;
    QLabel* propertiesTitle = nullptr;
    DiagnosticFields* properties = nullptr;
  };

  void render();
  void alignFields();
  void readCachedProfile(const RadioSeams& radio);
  void buildIdentification(QWidget* content);
  void buildMacRecord(QWidget* content);
  void buildProfile(QWidget* content);
  void buildAdvertisements(QWidget* content);

  PageContext& context_;
  DeviceSelection selection_;
  DateTexts dates_;
  DeviceDetailsMemory memory_;
  FieldMap cachedProfile_;
  std::optional<TimePoint> chartNow_;
  bool scanning_;
  // Results of background work arrive only while this lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  IdentityReader identity_;

  QLabel* title_;
  QPushButton* done_;
  QScrollArea* scroll_;
  IdentificationWidgets identification_;
  MacRecordWidgets macRecord_;
  ProfileWidgets profile_;
  AdvertisementWidgets adverts_;
};

}  // namespace veltrow
