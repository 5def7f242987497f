#pragma once

#include "radio/radio_seams.h"
#include "ui/logic/device_details_view.h"
#include "ui/window_context.h"

namespace veltrow {

class BleCentralFactory;
class HidInput;

// The window's radio-environment pages (nearby, known, adapter, Wi-Fi link, survey), the
// assignment sheet and the device-details sheet, ready to hand to MainWindow.
//
// `centrals` makes the central of each Device Information read; `hid` is the input layer of
// key-press identification (none: the assignment sheet offers its lists only); `radio` serves
// the cached-profile lookup on the runtime's pool; `dates` writes the details sheet's dates
// (empty functions: the user's locale). `centrals`, `hid` and the services behind `radio` must
// outlive the window. `radioNote` (may be empty) becomes WindowExtensions::radioNote and is shown
// on the adapter page too. `reveal`, `pickFile` and `timeFormatter` are left for the caller to
// set.
WindowExtensions radioEnvironmentExtensions(BleCentralFactory& centrals, HidInput* hid,
                                            const RadioSeams& radio, DateTexts dates = {},
                                            std::function<std::string()> radioNote = {});

}  // namespace veltrow
