#include "platform/FileApi.h"

namespace platform {

namespace {
// The one piece of global state of the file layer: the test seam. Only tests
// change it, before they create channels.
FileApi* g_installed = nullptr;
} // namespace

FileApi& Files() {
    return g_installed != nullptr ? *g_installed : SystemFiles();
}

FileApi* InstallFileApi(FileApi* api) {
    FileApi* previous = g_installed;
    g_installed = api;
    return previous;
}

} // namespace platform
