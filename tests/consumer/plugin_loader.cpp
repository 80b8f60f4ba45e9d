// Loads the plugin given as its argument with dlopen and runs its checks;
// exits with 0 when they hold.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plugin_loader <shared object>\n");
        return 2;
    }
    void* const Plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!Plugin) {
        std::fprintf(stderr, "plugin_loader: %s\n", dlerror());
        return 1;
    }
    using TCheck = int (*)();
    const auto Check = reinterpret_cast<TCheck>(dlsym(Plugin, "quenvara_plugin_failures"));
    if (!Check) {
        std::fprintf(stderr, "plugin_loader: %s\n", dlerror());
        return 1;
    }
    const int Failures = Check();
    dlclose(Plugin);
    if (Failures != 0) {
        std::fprintf(stderr, "plugin_loader: %d checks failed in the plugin\n", Failures);
        return 1;
    }
    std::puts("plugin_loader: the plugin's engines answered");
    return 0;
}
