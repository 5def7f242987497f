#include "platform/absent/absent_central.h"

namespace veltrow {
namespace {

class AbsentBleCentral final : public BleCentral {
 public:
  AbsentBleCentral(Runtime& runtime, BleCentralDelegate* delegate)
      : runtime_(runtime), delegate_(delegate), alive_(std::make_shared<bool>(true)) {
    deliver([](BleCentralDelegate& d, BleCentral& c) { d.centralDidUpdateState(c); });
  }

  BleState state() const override { return BleState::unsupported; }
  void setDelegate(BleCentralDelegate* delegate) override { delegate_ = delegate; }
  void scanForPeripherals() override {}
  void stopScan() override {}
  std::vector<BlePeripheralPtr> retrieveConnectedPeripherals(const std::vector<BleUuid>&) override {
    return {};
  }
  std::vector<BlePeripheralPtr> retrievePeripherals(const std::vector<Uuid>&) override {
    return {};
  }

  void connect(const BlePeripheralPtr& peripheral) override {
    deliver([peripheral](BleCentralDelegate& d, BleCentral& c) {
      d.centralDidFailToConnect(c, peripheral, BleError(kAbsentCentralError));
    });
  }
  // There is never a link or a pending connect to end: connect is refused at once.
  void cancelConnection(const BlePeripheralPtr&) override {}

 private:
  // Posts `callback` for whoever is the delegate when it arrives; nothing once the central is
  // gone or its delegate cleared.
  template <typename Callback>
  void deliver(Callback callback) {
    std::weak_ptr<bool> alive = alive_;
    runtime_.postToMain([this, alive, callback = std::move(callback)] {
      if (alive.expired() || !delegate_) return;
      callback(*delegate_, *this);
    });
  }

  Runtime& runtime_;
  BleCentralDelegate* delegate_;
  std::shared_ptr<bool> alive_;
};

}  // namespace

std::unique_ptr<BleCentral> AbsentBleCentralFactory::makeCentral(BleCentralDelegate* delegate) {
  return std::make_unique<AbsentBleCentral>(runtime_, delegate);
}

}  // namespace veltrow
