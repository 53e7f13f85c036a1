// The window, sound and controller library and the font libraries are opened the first time the
// game calls into them, not as the program starts: a headless run never calls them and so never
// maps them, nor the few dozen libraries they bring along. Each function below stands in for the
// library's own and finds it on its first call.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// The state of one shared library. The handle and the error are written once, under the flag, and
// only read afterwards, so they need no lock of their own. Nothing here closes the handle, which
// keeps the function addresses taken from it valid for the rest of the run.
struct Library {
    explicit Library(const char* name) : file(name) {}
    // Kept as a pointer, not copied, so the name must live as long as the Library; the string
    // literals below do.
    const char* file;
    void* handle = nullptr;
    std::string error;
    std::once_flag opened;
};
// Each library has its own flag and is opened apart from the others, so a font match through
// fontconfig does not open SDL here. The names carry the ABI number because that is the file a
// runtime install provides; the plain .so name usually comes with development packages.
Library kSdl{"libSDL2-2.0.so.0"};
// This library depends on SDL itself. The loader matches it by name to the copy kSdl opens, so
// both share one SDL and a surface rendered here can be released with SDL_FreeSurface.
Library kTtf{"libSDL2_ttf-2.0.so.0"};
Library kFontconfig{"libfontconfig.so.1"};

// Returns the address of a function, opening its library first if need be. It never returns null:
// a library that cannot be opened and a name that is not in it both throw std::runtime_error.
void* Find(Library& library, const char* name) {
    // Threads that arrive together wait here until the first has finished, so they all see the
    // same outcome. A failed open still counts as done: it is not tried again, and later calls
    // throw with the error stored the first time.
    std::call_once(library.opened, [&] {
        // RTLD_NOW resolves the library's function references at once, so a missing symbol shows
        // as a failed open rather than in the middle of a later call. RTLD_LOCAL keeps its symbols
        // from being used to resolve libraries loaded afterwards.
        library.handle = dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
        // dlerror is asked only after a failure, and its text is copied at once because later dl
        // calls may overwrite it.
        if (const char* why = library.handle ? nullptr : dlerror()) library.error = why;
    });
    // Checked outside the call_once: an exception thrown inside would leave the flag unset and
    // make every later call open the library again.
    if (!library.handle)
        throw std::runtime_error("cannot load " + std::string(library.file) + ": " + library.error);
    void* symbol = dlsym(library.handle, name);
    // A function the installed library lacks fails only when it is called; the others keep
    // working.
    if (!symbol) throw std::runtime_error(std::string(library.file) + " has no " + name);
    return symbol;
}

}  // namespace

// Defines a function with the library's own name that passes its arguments on. Both lists come
// with their parentheses, which keeps their commas from splitting the macro's arguments: for
// SDL_Delay, params is (Uint32 ms), args is (ms), and the call becomes real(ms). The type of real
// comes from the header's declaration, so an entry that disagrees with it does not compile. The
// static is set once, even with several threads, so later calls skip the lookup; if Find throws it
// stays unset and the next call asks again.
#define ON_DEMAND(library, result, name, params, args)                                    \
    extern "C" result name params {                                                       \
        static const auto real = reinterpret_cast<decltype(&name)>(Find(library, #name)); \
        return real args;                                                                 \
    }

// Load failures reach the caller as exceptions even from functions that normally report errors by
// their result, and SDL_GetError throws too when SDL cannot be opened. A function without
// parameters is written as (void) with (), as in SDL_NumJoysticks. Another library function the
// engine starts to call needs an entry here, since linking the library directly would map it at
// program start.
ON_DEMAND(kSdl, int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
ON_DEMAND(kSdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
ON_DEMAND(kSdl, SDL_Surface*, SDL_ConvertSurfaceFormat,
          (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
ON_DEMAND(kSdl, SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
ON_DEMAND(kSdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
          (title, x, y, w, h, flags))
ON_DEMAND(kSdl, void, SDL_Delay, (Uint32 ms), (ms))
ON_DEMAND(kSdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
ON_DEMAND(kSdl, void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
ON_DEMAND(kSdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
ON_DEMAND(kSdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
ON_DEMAND(kSdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
ON_DEMAND(kSdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
ON_DEMAND(kSdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
ON_DEMAND(kSdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
ON_DEMAND(kSdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
ON_DEMAND(kSdl, void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))
ON_DEMAND(kSdl, Sint16, SDL_GameControllerGetAxis,
          (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))
ON_DEMAND(kSdl, Uint8, SDL_GameControllerGetButton,
          (SDL_GameController * gamecontroller, SDL_GameControllerButton button), (gamecontroller, button))
ON_DEMAND(kSdl, SDL_bool, SDL_GameControllerHasRumble, (SDL_GameController * gamecontroller),
          (gamecontroller))
ON_DEMAND(kSdl, const char*, SDL_GameControllerName, (SDL_GameController * gamecontroller), (gamecontroller))
ON_DEMAND(kSdl, SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
ON_DEMAND(kSdl, int, SDL_GameControllerRumble,
          (SDL_GameController * gamecontroller, Uint16 low_frequency_rumble, Uint16 high_frequency_rumble,
           Uint32 duration_ms),
          (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms))
ON_DEMAND(kSdl, char*, SDL_GetClipboardText, (void), ())
ON_DEMAND(kSdl, int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode),
          (displayIndex, mode))
ON_DEMAND(kSdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
ON_DEMAND(kSdl, const char*, SDL_GetError, (void), ())
ON_DEMAND(kSdl, Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
ON_DEMAND(kSdl, SDL_Window*, SDL_GetKeyboardFocus, (void), ())
ON_DEMAND(kSdl, SDL_Keymod, SDL_GetModState, (void), ())
ON_DEMAND(kSdl, SDL_Window*, SDL_GetMouseFocus, (void), ())
ON_DEMAND(kSdl, Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
ON_DEMAND(kSdl, Uint64, SDL_GetPerformanceCounter, (void), ())
ON_DEMAND(kSdl, Uint64, SDL_GetPerformanceFrequency, (void), ())
ON_DEMAND(kSdl, Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev))
ON_DEMAND(kSdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
ON_DEMAND(kSdl, void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
ON_DEMAND(kSdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
ON_DEMAND(kSdl, void, SDL_HapticClose, (SDL_Haptic * haptic), (haptic))
ON_DEMAND(kSdl, const char*, SDL_HapticName, (int device_index), (device_index))
ON_DEMAND(kSdl, SDL_Haptic*, SDL_HapticOpen, (int device_index), (device_index))
ON_DEMAND(kSdl, int, SDL_HapticRumbleInit, (SDL_Haptic * haptic), (haptic))
ON_DEMAND(kSdl, int, SDL_HapticRumblePlay, (SDL_Haptic * haptic, float strength, Uint32 length),
          (haptic, strength, length))
ON_DEMAND(kSdl, int, SDL_HapticRumbleSupported, (SDL_Haptic * haptic), (haptic))
ON_DEMAND(kSdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
ON_DEMAND(kSdl, SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
ON_DEMAND(kSdl, int, SDL_NumHaptics, (void), ())
ON_DEMAND(kSdl, int, SDL_NumJoysticks, (void), ())
ON_DEMAND(kSdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
          (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
           int allowed_changes),
          (device, iscapture, desired, obtained, allowed_changes))
ON_DEMAND(kSdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
ON_DEMAND(kSdl, int, SDL_PollEvent, (SDL_Event * event), (event))
ON_DEMAND(kSdl, int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len), (dev, data, len))
ON_DEMAND(kSdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
ON_DEMAND(kSdl, int, SDL_SetClipboardText, (const char* text), (text))
ON_DEMAND(kSdl, void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
ON_DEMAND(kSdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
ON_DEMAND(kSdl, int, SDL_ShowCursor, (int toggle), (toggle))
ON_DEMAND(kSdl, void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
ON_DEMAND(kSdl, void, SDL_free, (void* mem), (mem))

ON_DEMAND(kTtf, void, TTF_CloseFont, (TTF_Font * font), (font))
ON_DEMAND(kTtf, int, TTF_Init, (void), ())
ON_DEMAND(kTtf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
ON_DEMAND(kTtf, void, TTF_Quit, (void), ())
ON_DEMAND(kTtf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
          (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength), (font, text, fg, wrapLength))
ON_DEMAND(kTtf, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))

ON_DEMAND(kFontconfig, void, FcConfigDestroy, (FcConfig * config), (config))
ON_DEMAND(kFontconfig, FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern* p, FcMatchKind kind),
          (config, p, kind))
ON_DEMAND(kFontconfig, void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
ON_DEMAND(kFontconfig, FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* p, FcResult* result),
          (config, p, result))
ON_DEMAND(kFontconfig, FcConfig*, FcInitLoadConfigAndFonts, (void), ())
ON_DEMAND(kFontconfig, FcPattern*, FcNameParse, (const FcChar8* name), (name))
ON_DEMAND(kFontconfig, void, FcPatternDestroy, (FcPattern * p), (p))
ON_DEMAND(kFontconfig, FcResult, FcPatternGetString,
          (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s))
