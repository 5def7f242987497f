// veltrow-cli is linked statically, with ICU's data built in. ICU still references dlopen
// for its plugins, and a static dlopen would need the shared glibc of the build machine at
// run time (the linker warns so on every build). The link redirects ICU's call here
// (--wrap=dlopen), so the program never loads a shared object: ICU reports the plugin missing.
extern "C" void* __wrap_dlopen(const char*, int) {
  return nullptr;
}
