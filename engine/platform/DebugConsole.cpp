/*
 * Runs text commands against the game, keeps their history and output, and draws them in a panel
 * when there is a real window. Commands sit in one table shared by the process and filled by
 * Register; Execute splits a line into words, finds the first in that table and hands the rest to
 * its handler. The entry code comes before that: until the console is unlocked, Execute runs
 * nothing and the panel draws no command line or inspector. Open makes the live editor and the
 * panel on demand, while EndFrame polls the editor and makes the panel when there are errors to
 * show.
 */
#include "engine/platform/DebugConsole.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Inspector.h"
#include "engine/platform/LiveEditor.h"
#include "engine/platform/WatchValues.h"
#include "engine/render/Renderer.h"

namespace Engine {

ENGINE_REGISTER_SERVICE(DebugConsole);

namespace {
// The table is a local static, so it is built on the first call. Registrations that run while
// globals are still being initialised, such as the built-in ones below, therefore find it ready
// whatever the order of source files.
std::vector<DebugConsole::Command>& Commands() {
    static std::vector<DebugConsole::Command> commands;
    return commands;
}

// Splits on whitespace alone, with no quoting: an argument cannot contain a space, and a blank
// line gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Compares without an early exit, so the time taken says nothing about how much was right.
bool SameCode(const std::string& a, const std::string& b) {
    // Unequal lengths must count as a difference here, because the loop pads the shorter text with
    // zero bytes: "ab" and "ab" followed by a zero byte would otherwise compare equal.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        diff |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

// The pointer goes into the table's own storage, so it holds only until the next Register, which
// may move or erase entries.
const DebugConsole::Command* Find(const std::string& name) {
    for (const auto& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
}

std::string ComponentNames(const SceneObject& o) {
    std::string names;
    for (const auto& c : o.Components()) {
        // Taking the typeid of a reference to the component gives its real class, not the base
        // class the list is declared with.
        const Component& component = *c;
        if (&component == &o.GetTransform()) continue;  // every object has one
        names += (names.empty() ? "" : ", ") + ShortTypeName(TypeDisplayName(typeid(component)));
    }
    return names;
}

// The lambda runs once while globals are initialised, which is what registers the built-in
// commands; the constant's value carries nothing.
const int kBuiltIns = [] {
    DebugConsole::Register(
        {"help", "help", "lists the commands", [](Application&, const std::vector<std::string>&) {
             std::string out;
             // The table is read when the command runs, so commands registered later by the game
             // are listed as well, in the order of registration.
             for (const auto& c : Commands()) out += c.usage + " - " + c.help + "\n";
             return out;
         }});
    DebugConsole::Register({"timescale", "timescale SCALE", "sets the game's time scale (0 pauses)",
                            [](Application& app, const std::vector<std::string>& args) -> std::string {
                                if (args.size() != 1) return "usage: timescale SCALE";
                                char* end = nullptr;
                                const float s = std::strtof(args[0].c_str(), &end);
                                // A leftover character means the word was not wholly a number, as
                                // with "2x", where end stops at the x. The range test is written
                                // as a negated "inside" so that NaN, which fails every comparison,
                                // is refused too.
                                if (*end || !(s >= 0 && s <= 100))
                                    return "timescale: expected a number from 0 to 100";
                                app.SetTimeScale(s);
                                return "time scale " + args[0];
                            }});
    DebugConsole::Register({"objects", "objects [TEXT]",
                            "lists the scene's objects (whose names contain TEXT)",
                            [](Application& app, const std::vector<std::string>& args) -> std::string {
                                if (!app.HasActiveScene()) return "no scene";
                                std::string out;
                                for (SceneObject* o : app.ActiveScene().AllObjects(true)) {
                                    // The match is case-sensitive and uses only the first
                                    // argument: "objects Big Tree" filters by "Big".
                                    if (!args.empty() && o->Name().find(args[0]) == std::string::npos)
                                        continue;
                                    out += o->Name() + (o->ActiveInHierarchy() ? "" : " (inactive)") + ": " +
                                           ComponentNames(*o) + "\n";
                                }
                                return out.empty() ? "no such object" : out;
                            }});
    DebugConsole::Register({"watch", "watch", "shows the values running code publishes",
                            [](Application&, const std::vector<std::string>&) -> std::string {
                                std::string out;
                                for (const auto& [name, text] : WatchValues::All())
                                    out += name + " = " + text + "\n";
                                return out.empty() ? "nothing is watched" : out;
                            }});
    return 0;
}();
}  // namespace

int DebugConsole::Register(Command command) {
    auto& all = Commands();
    // A name is kept once, so registering it again replaces the earlier command and moves it to
    // the end of the list. This has to come before the move below, which empties the name being
    // compared.
    std::erase_if(all, [&](const Command& c) { return c.name == command.name; });
    all.push_back(std::move(command));
    return static_cast<int>(all.size());
}

// The panel is drawn with the immediate-mode interface library over the game's own frame.
struct DebugConsole::Panel {
    // Needs the renderer's window and a current GL context, since the backends attach to both and
    // the version string is read from the context. The hook and the overlay capture this panel, so
    // their ids are kept for the destructor to remove them.
    Panel(DebugConsole& console, Renderer& renderer) : console_(console), renderer_(renderer) {
        IMGUI_CHECKVERSION();
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // no layout file next to the game
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForOpenGL(renderer.Window(), renderer.GlContext());
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const bool es = version && std::strstr(version, "OpenGL ES");
        // The shader header has to suit the context: OpenGL ES does not accept the desktop "330
        // core" line, nor does desktop core 3.3 take the ES one.
        ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 330 core");
        // Returning true keeps an event from the game. While the console is closed the interface
        // library is shown no events at all; while it is open it sees each one first, and claims
        // only keys or mouse input it wants for its own widgets.
        eventHook_ = renderer.AddEventHook([this](const SDL_Event& e) {
            if (!console_.IsOpen()) return false;
            ImGui_ImplSDL2_ProcessEvent(&e);
            const ImGuiIO& io = ImGui::GetIO();
            const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
            const bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                               e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
            // The back-quote key still reaches the game so it can close the panel.
            if (key && e.key.keysym.sym == SDLK_BACKQUOTE) return false;
            return (key && io.WantCaptureKeyboard) || (mouse && io.WantCaptureMouse);
        });
        overlay_ = renderer.AddOverlay([this](Renderer&) { Draw(); }, 1000);
    }
    ~Panel() {
        // The callbacks go first because they use this object. The two backends are shut down
        // before the context is destroyed, as they keep their data in it.
        renderer_.RemoveOverlay(overlay_);
        renderer_.RemoveEventHook(eventHook_);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
    }

    void Draw() {
        // Load errors are drawn even while the console is closed or locked, so both conditions
        // must fail before the frame can be skipped.
        const bool errors = console_.editor_ && !console_.editor_->Errors().empty();
        if (!console_.IsOpen() && !errors) return;
        // Both backends must start their frame before ImGui::NewFrame, which uses the display size
        // and input they supply. Each path from here on has to end with Render, or the next
        // NewFrame fails.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        if (errors) DrawLoadErrors(console_.editor_->Errors());
        if (!console_.IsOpen()) {
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            return;
        }
        // The first-use condition leaves a window the player has moved or resized alone. As no
        // layout file is written, the defaults apply again in the next run.
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        // On a tall screen the inspector below it gets the larger part.
        const bool wide = ImGui::GetIO().DisplaySize.x >= 1000;
        ImGui::SetNextWindowSize(ImVec2(440, wide ? 520 : 300), ImGuiCond_FirstUseEver);
        ImGui::Begin("Developer console");
        if (!console_.IsUnlocked()) {
            ImGui::TextUnformatted("Entry code:");
            if (ImGui::InputText("##code", code_, sizeof code_,
                                 ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue)) {
                wrong_ = !console_.Unlock(code_);
                // The typed code is wiped whether or not it was right, which also empties the
                // field for another try.
                std::memset(code_, 0, sizeof code_);
            }
            // A permanent reason wins over the plain "wrong" message, so after the fifth wrong
            // code the player reads that further tries are useless.
            if (const std::string why = console_.LockedFor(); !why.empty()) {
                ImGui::TextWrapped("%s", why.c_str());
            } else if (wrong_) {
                ImGui::TextUnformatted("That is not the code.");
            }
        } else {
            DrawConsole();
        }
        ImGui::End();
        // Asked again rather than reusing the earlier answer, since the code may have been
        // accepted a few lines above in this same frame.
        if (console_.IsUnlocked() && console_.editor_)
            DrawInspector(console_.app_, *console_.editor_, inspector_);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    void DrawConsole() {
        const auto frames = console_.FrameTimes();
        float worst = 0;
        for (float f : frames) worst = std::max(worst, f);
        char title[64];
        std::snprintf(title, sizeof title, "frame %.1f ms (worst %.1f)",
                      frames.empty() ? 0.f : frames.back() * 1000, worst * 1000);
        std::vector<float> ms(frames.begin(), frames.end());
        for (float& f : ms) f *= 1000;
        // Times are plotted in milliseconds on a scale that reaches at least 33, so small
        // variations in fast frames stay small. A worst frame of 0.050 s raises the top to 50.
        ImGui::PlotLines("##frames", ms.data(), static_cast<int>(ms.size()), 0, title, 0,
                         std::max(33.f, worst * 1000), ImVec2(-1, 60));
        if (ImGui::CollapsingHeader("Watch values", ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const auto& [name, text] : WatchValues::All())
                ImGui::Text("%s = %s", name.c_str(), text.c_str());
        }
        // The negative height leaves one row free at the bottom for the command line.
        ImGui::BeginChild("output", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), true);
        for (const std::string& line : console_.Output()) ImGui::TextUnformatted(line.c_str());
        // Set when a command is entered, which happens after this list has been drawn, so the
        // scroll takes effect on the next frame, when the new lines are there.
        if (scrollDown_) ImGui::SetScrollHereY(1.0f);
        scrollDown_ = false;
        ImGui::EndChild();
        const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                          ImGuiInputTextFlags_CallbackHistory |
                                          ImGuiInputTextFlags_CallbackCompletion;
        if (ImGui::InputText("##command", line_, sizeof line_, flags, &Panel::OnText, this)) {
            if (line_[0]) console_.Execute(line_);
            line_[0] = 0;
            historyAt_ = -1;
            scrollDown_ = true;
            // Enter takes the focus away from the field; this gives it back to the item just drawn
            // so that commands can be typed one after another.
            ImGui::SetKeyboardFocusHere(-1);
        }
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere(-1);
    }

    // The library takes a plain function pointer, so this is static and gets the panel through
    // UserData.
    static int OnText(ImGuiInputTextCallbackData* data) {
        auto* self = static_cast<Panel*>(data->UserData);
        const auto& history = self->console_.History();
        if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
            // Only the text before the cursor is completed, and it is matched as a whole against
            // command names, so a line with arguments finds nothing. A single match replaces the
            // entire line: "ti" becomes "timescale " if no other command begins that way. Several
            // matches are printed instead.
            auto matches = self->console_.Complete(std::string(data->Buf, data->CursorPos));
            if (matches.size() == 1) {
                data->DeleteChars(0, data->BufTextLen);
                data->InsertChars(0, (matches[0] + " ").c_str());
            } else if (!matches.empty()) {
                std::string list;
                for (auto& m : matches) list += m + " ";
                self->console_.output_.push_back(list);
            }
        } else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory && !history.empty()) {
            // With three entries, Up goes from -1 to 2, 1, 0 and then stays at 0. Down from 2
            // returns to -1, which leaves the line empty.
            const int n = static_cast<int>(history.size());
            if (data->EventKey == ImGuiKey_UpArrow)
                self->historyAt_ = self->historyAt_ < 0 ? n - 1 : std::max(0, self->historyAt_ - 1);
            if (data->EventKey == ImGuiKey_DownArrow && self->historyAt_ >= 0)
                self->historyAt_ = self->historyAt_ + 1 < n ? self->historyAt_ + 1 : -1;
            data->DeleteChars(0, data->BufTextLen);
            if (self->historyAt_ >= 0)
                data->InsertChars(0, history[static_cast<size_t>(self->historyAt_)].c_str());
        }
        return 0;
    }

    DebugConsole& console_;
    Renderer& renderer_;
    InspectorState inspector_;
    ImGuiContext* context_ = nullptr;
    int eventHook_ = 0, overlay_ = 0;
    char line_[256] = {};
    // One byte more than the longest permitted code, for the terminating zero.
    char code_[DebugConsole::kMaxCodeBytes + 1] = {};
    bool wrong_ = false, scrollDown_ = false;
    // Index into the history of the line being recalled, or -1 when none is.
    int historyAt_ = -1;
};

DebugConsole::DebugConsole(Application& app) : app_(app) {
    // An unset variable leaves the console without a code and therefore unlocked. One that is set
    // but empty still goes through SetEntryCode and locks it.
    if (const char* code = std::getenv("THUMBDUEL_CONSOLE_CODE")) {
        SetEntryCode(code);
        // Says what is wrong with the code, never what it is.
        if (const std::string why = LockedFor(); !why.empty()) {
            std::fprintf(stderr, "thumbduel: THUMBDUEL_CONSOLE_CODE: %s\n", why.c_str());
            std::fflush(stderr);
        }
    }
}

// Setting a code always locks the console again, even if it was unlocked before, and starts the
// count of wrong codes afresh.
void DebugConsole::SetEntryCode(std::string code) {
    entryCode_ = std::move(code);
    codeSet_ = true;
    unlocked_ = false;
    wrongCodes_ = 0;
}

// An empty answer has two meanings: the console is unlocked, or a code can still be given. Callers
// that need to tell them apart ask IsUnlocked as well.
std::string DebugConsole::LockedFor() const {
    if (IsUnlocked()) return "";
    if (entryCode_.empty()) return "the entry code is empty, so the console stays locked";
    if (entryCode_.size() > kMaxCodeBytes)
        return "the entry code is longer than " + std::to_string(kMaxCodeBytes) +
               " bytes and cannot be typed, so the console stays locked";
    if (wrongCodes_ >= kMaxWrongCodes)
        return "too many wrong codes; the console stays locked until the game is started again";
    return "";
}

// Defined here because Panel and LiveEditor are incomplete types in the header, and their
// unique_ptr members need the full types to delete them.
DebugConsole::~DebugConsole() = default;

void DebugConsole::Open() {
    open_ = true;
    if (output_.empty())
        output_.push_back("Developer console: help lists the commands, Tab completes, Up and Down recall.");
    Editor();
    EnsurePanel();
}

// Does nothing when headless, without a window, or when the panel exists already, so it may be
// called every frame.
void DebugConsole::EnsurePanel() {
    if (!panel_ && !app_.IsHeadless()) {
        auto& renderer = app_.Get<Renderer>();
        if (renderer.HasWindow()) panel_ = std::make_unique<Panel>(*this, renderer);
    }
}

LiveEditor& DebugConsole::Editor() {
    if (!editor_) editor_ = std::make_unique<LiveEditor>(app_);
    return *editor_;
}

void DebugConsole::EndFrame() {
    if (!editor_) return;
    editor_->Poll();
    // Poll comes first so that fresh errors are seen at once. They bring up the panel even if the
    // console was never opened.
    if (!editor_->Errors().empty()) EnsurePanel();
}

void DebugConsole::Close() { open_ = false; }

bool DebugConsole::Unlock(const std::string& code) {
    if (IsUnlocked()) return true;
    // This check must precede the comparison: an empty configured code would otherwise match an
    // empty entry. It also means that after five wrong codes the right one is refused too.
    if (!LockedFor().empty()) return false;
    unlocked_ = SameCode(code, entryCode_);
    if (!unlocked_) ++wrongCodes_;
    return unlocked_;
}

std::string DebugConsole::Execute(const std::string& line) {
    const auto words = Words(line);
    if (words.empty()) return "";
    // Recorded before the command runs, so refused, unknown and failing lines can be recalled and
    // corrected as well.
    history_.push_back(line);
    output_.push_back("> " + line);
    std::string result;
    if (!IsUnlocked()) {
        const std::string why = LockedFor();
        result = "the console is locked: " + (why.empty() ? std::string("give its entry code first") : why);
    } else if (const Command* c = Find(words[0])) {
        // A handler's standard exception becomes the command's output, prefixed with its name,
        // instead of ending the frame.
        try {
            result = c->run(app_, std::vector<std::string>(words.begin() + 1, words.end()));
        } catch (const std::exception& e) {
            result = words[0] + ": " + e.what();
        }
    } else {
        result = "no command '" + words[0] + "' (help lists them)";
    }
    while (!result.empty() && result.back() == '\n') result.pop_back();
    // Each output entry holds one line. A result of "a\nb\n" has already lost its last newline and
    // adds two entries.
    std::istringstream lines(result);
    for (std::string l; std::getline(lines, l);) output_.push_back(l);
    // The panel keeps the recent past; a long session does not grow without end.
    constexpr size_t kKeep = 500;
    // Trimming removes the oldest entries: 503 lines lose the first three.
    if (output_.size() > kKeep) output_.erase(output_.begin(), output_.end() - kKeep);
    if (history_.size() > kKeep) history_.erase(history_.begin(), history_.end() - kKeep);
    return result;
}

std::vector<std::string> DebugConsole::Complete(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An empty prefix matches every command.
    for (const auto& c : Commands())
        if (c.name.rfind(prefix, 0) == 0) out.push_back(c.name);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<float> DebugConsole::FrameTimes() const {
    const int n = std::min(frameCount_, kFrameHistory);
    std::vector<float> out;
    out.reserve(static_cast<size_t>(n));
    // The count runs on while the slots wrap around. After 250 frames with 240 slots, i goes from
    // 10 to 249 and reads slots 10 to 239, then 0 to 9, which is oldest first.
    for (int i = frameCount_ - n; i < frameCount_; ++i)
        out.push_back(frames_[static_cast<size_t>(i % kFrameHistory)]);
    return out;
}

void DebugConsole::BeginFrame() {
    frames_[static_cast<size_t>(frameCount_ % kFrameHistory)] = app_.UnscaledDeltaTime();
    ++frameCount_;
    if (app_.GetInput().GetKeyDown(KeyCode::BackQuote)) Toggle();
}

void DebugConsole::Render() {}

}  // namespace Engine
