#pragma once
#include <string>
#include <string_view>

namespace Engine {

// One list feeds the enum and the names, so a key's name in scene data is always its enumerator.
// clang-format off
#define ENGINE_KEY_CODES(X)                                                                        \
    X(None)                                                                                        \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M)                               \
    X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                               \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4)                                              \
    X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)                                              \
    X(Space) X(Return) X(Escape) X(Tab) X(Backspace) X(Delete) X(Insert)                           \
    X(Home) X(End) X(PageUp) X(PageDown)                                                           \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                             \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(CapsLock)   \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                     \
    X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon) X(Quote)           \
    X(BackQuote) X(Comma) X(Period) X(Slash)                                                       \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4)                                         \
    X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8) X(Keypad9)                                         \
    X(KeypadPeriod) X(KeypadDivide) X(KeypadMultiply) X(KeypadMinus) X(KeypadPlus) X(KeypadEnter)  \
    X(Pause) X(Menu)
// clang-format on

enum class KeyCode : int {
#define ENGINE_KEY_ENUMERATOR(name) name,
    ENGINE_KEY_CODES(ENGINE_KEY_ENUMERATOR)
#undef ENGINE_KEY_ENUMERATOR
        Count
};

inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Count);

// The enumerator's own spelling ("Space", "A", "Alpha1", "UpArrow"); "None" for anything unknown.
std::string KeyName(KeyCode key);

// Case does not matter ("space" finds Space). Unknown names give KeyCode::None, so a loader can
// tell a misspelt key from a real one.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace Engine
