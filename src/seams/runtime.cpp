#include "seams/runtime.h"

#include <exception>

namespace veltrow {

Runtime::Task Runtime::guarded(Task job, Failure failed) {
  return [this, job = std::move(job), failed = std::move(failed)] {
    std::string what;
    try {
      job();
      return;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "an unknown error";
    }
    if (failed) postToMain([failed, what = std::move(what)] { failed(what); });
  };
}

}  // namespace veltrow
