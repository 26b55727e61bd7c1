/*
 * Fills in a window class description and returns it unregistered; the name is kept as a pointer,
 * so its text must outlive the registration.
 */
#include "gui-win32/WindowClass.h"

namespace {
// The program's icon in its resources (Resources.rc.in).
constexpr int kIconResource = 1;
} // namespace

WNDCLASSEXW ProgramWindowClass(HINSTANCE instance, WNDPROC procedure, const wchar_t* name) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    // LoadIconW yields the system's large icon size only, so the small icon is loaded separately
    // at the small-icon metrics.
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    return windowClass;
}
