#include "seams/runtime.h"

#include <exception>
#include <new>

namespace veltrow {

Runtime::Task Runtime::guarded(Task job, Failure failed) {
  return [this, job = std::move(job), failed = std::move(failed)] {
    std::string what;
    try {
      job();
      return;
    } catch (const std::bad_alloc&) {
      // In the words the system uses for ENOMEM, as the callers' messages quote system errors.
      what = "Cannot allocate memory";
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "Unknown error";
    }
    if (failed) postToMain([failed, what = std::move(what)] { failed(what); });
  };
}

}  // namespace veltrow
