#include "platform/absent/absent_central.h"

#include <gtest/gtest.h>

#include <vector>

#include "seams/manual_runtime.h"

namespace veltrow {
namespace {

class Recorder final : public BleCentralDelegate {
 public:
  void centralDidUpdateState(BleCentral& central) override { states.push_back(central.state()); }
  void centralDidFailToConnect(BleCentral&, const BlePeripheralPtr&,
                               const BleError& error) override {
    failures.push_back(error);
  }
  std::vector<BleState> states;
  std::vector<BleError> failures;
};

TEST(AbsentCentral, ReportsUnsupportedOnceAfterCreation) {
  ManualRuntime runtime;
  AbsentBleCentralFactory factory(runtime);
  Recorder recorder;
  auto central = factory.makeCentral(&recorder);
  EXPECT_TRUE(recorder.states.empty());  // never from inside the factory call
  runtime.drain();
  EXPECT_EQ(recorder.states, std::vector<BleState>{BleState::unsupported});
  central->scanForPeripherals();
  EXPECT_TRUE(central->retrieveConnectedPeripherals({"1812"}).empty());
  EXPECT_TRUE(central->retrievePeripherals({Uuid::random()}).empty());
  runtime.drain();
  EXPECT_EQ(recorder.states.size(), 1u);
}

TEST(AbsentCentral, RefusesAConnect) {
  ManualRuntime runtime;
  AbsentBleCentralFactory factory(runtime);
  Recorder recorder;
  auto central = factory.makeCentral(&recorder);
  central->connect(nullptr);
  runtime.drain();
  EXPECT_EQ(recorder.failures,
            std::vector<BleError>{BleError("Bluetooth LE is not available on this computer.")});
}

TEST(AbsentCentral, CallsNobodyOnceClearedOrGone) {
  ManualRuntime runtime;
  AbsentBleCentralFactory factory(runtime);
  Recorder cleared;
  auto first = factory.makeCentral(&cleared);
  first->setDelegate(nullptr);
  Recorder destroyed;
  auto second = factory.makeCentral(&destroyed);
  second->connect(nullptr);
  second.reset();
  runtime.drain();
  EXPECT_TRUE(cleared.states.empty());
  EXPECT_TRUE(destroyed.states.empty());
  EXPECT_TRUE(destroyed.failures.empty());
}

}  // namespace
}  // namespace veltrow
