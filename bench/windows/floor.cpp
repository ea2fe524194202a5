// The floor for the Windows window benchmark: the least a Win32 program does to show the game's
// window, keep its playfield moving and play its music, so the game under Wine is measured against it.
//   kolvain-windows-floor.exe    runs until its window is closed (or it is killed), in the folder
//                                that holds the soundtrack's res\ (as the game does)
// It opens a client area of the game's size (657 x 464) captioned "KOLVAIN floor", draws a
// first frame (blue left panel, fuchsia right panel, a coloured cell on the black playfield) and
// one string in Tahoma with GDI, plays the intro through the media control interface as the game
// does as its window is made (a missing intro is no failure: the window stays), then repaints the
// playfield (311 x 464) at 20 Hz.
// It uses none of the game's code on purpose: the floor must not move when the game's code does.
// The window's sizes are the native kolvain-layout's, written into FloorLayout.h at build time.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>

#include "FloorLayout.h"

namespace {

using floor_layout::Cell;
constexpr int LeftWidth = floor_layout::PlayfieldX;
constexpr int PlayWidth = floor_layout::PlayfieldWidth;
constexpr int RightWidth = floor_layout::ClientWidth - LeftWidth - PlayWidth;
constexpr int Height = floor_layout::ClientHeight;
UINT_PTR frame = 0;
int tick = 0;

void Draw(HDC dc, bool all)
{
    if (all) {
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        HBRUSH fuchsia = CreateSolidBrush(RGB(255, 0, 255));
        RECT left{0, 0, LeftWidth, Height};
        RECT right{LeftWidth + PlayWidth, 0, LeftWidth + PlayWidth + RightWidth, Height};
        FillRect(dc, &left, blue);
        FillRect(dc, &right, fuchsia);
        DeleteObject(blue);
        DeleteObject(fuchsia);
        HFONT font = CreateFontW(-14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 30, 60, L"Level : 0", 9);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    RECT play{LeftWidth, 0, LeftWidth + PlayWidth, Height};
    FillRect(dc, &play, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    const int y = (tick % floor_layout::Rows) * Cell;
    RECT cell{LeftWidth + 5 * Cell, y, LeftWidth + 6 * Cell, y + Cell};
    FillRect(dc, &cell, green);
    DeleteObject(green);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Draw(dc, true);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER: {
        ++tick;
        HDC dc = GetDC(window);
        Draw(dc, false);
        ReleaseDC(window, dc);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"KolvainFloor";
    RegisterClassExW(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX;
    RECT r{0, 0, LeftWidth + PlayWidth + RightWidth, Height};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    HWND window = CreateWindowExW(0, L"KolvainFloor", L"KOLVAIN floor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    // The game's intro, opened and played as the game's music is (a device of its own by alias),
    // and as the game does, before the window shows.
    if (mciSendStringW(L"open \"res\\intro.mp3\" type mpegvideo alias floor", nullptr, 0, nullptr) == 0)
        mciSendStringW(L"play floor", nullptr, 0, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    frame = SetTimer(window, 1, 50, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
