#pragma once

#include <memory>

#include "seams/hid_input.h"

class QObject;

namespace veltrow {

// Keeps key events from the application's own windows while it lives: an event filter on the
// application object that eats key presses and releases (modifier keys included) and accepts
// shortcut overrides, so that neither a focused widget nor a menu shortcut sees the keys a
// keypad types while it is being identified. Create and destroy on the main thread; without
// an application object it does nothing.
class QtKeyEventBlock final : public HidKeyEventBlock {
 public:
  QtKeyEventBlock();
  ~QtKeyEventBlock() override;
  QtKeyEventBlock(const QtKeyEventBlock&) = delete;
  QtKeyEventBlock& operator=(const QtKeyEventBlock&) = delete;

 private:
  std::unique_ptr<QObject> filter_;
};

}  // namespace veltrow
