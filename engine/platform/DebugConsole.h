#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace Engine {

class Application;
class LiveEditor;

// The in-game developer console: a panel over the game with a command line (history and
// completion), the watch values that running code publishes and a graph of recent frame times.
// Commands run the same headless, so tools and tests can drive a game through it. When an entry
// code is configured ($THUMBDUEL_CONSOLE_CODE), the panel asks for it once per run before it
// takes commands.
class DebugConsole : public Service {
public:
    // Arguments after the command's name; the returned text is printed in the panel.
    using Handler = std::function<std::string(Application&, const std::vector<std::string>& args)>;
    struct Command {
        std::string name;
        std::string usage;  // "money AMOUNT"
        std::string help;
        Handler run;
    };
    // Commands every console offers; the game adds its own the same way.
    static int Register(Command command);

    static constexpr int kFrameHistory = 240;
    // The panel takes codes up to this long; a longer one could never be typed, so it is refused.
    static constexpr size_t kMaxCodeBytes = 255;
    // After this many wrong codes the console stays locked for the rest of the run.
    static constexpr int kMaxWrongCodes = 5;

    explicit DebugConsole(Application& app);
    ~DebugConsole() override;

    void Open();
    void Close();
    void Toggle() { IsOpen() ? Close() : Open(); }
    bool IsOpen() const { return open_; }
    // False while an entry code is configured and has not been given.
    bool IsUnlocked() const { return !codeSet_ || unlocked_; }
    // True when the code is right (or none is needed). A wrong code counts towards the limit; an
    // empty or too long configured code matches nothing, so such a console stays locked.
    bool Unlock(const std::string& code);
    // Configures the entry code; an empty one locks the console, it never opens it.
    void SetEntryCode(std::string code);
    // Why no code can open the console any more ("" while one still can).
    std::string LockedFor() const;

    // Runs one line; returns what the panel prints. The line goes into the history.
    std::string Execute(const std::string& line);
    const std::vector<std::string>& History() const { return history_; }
    // Command names starting with the prefix, sorted; used for completion.
    std::vector<std::string> Complete(const std::string& prefix) const;
    // Everything printed so far, oldest first.
    const std::vector<std::string>& Output() const { return output_; }

    // Real time of recent frames, oldest first, in seconds.
    std::vector<float> FrameTimes() const;

    // The selection, field editing, saving and file watch; made on first use (loads record where
    // their objects came from from then on).
    LiveEditor& Editor();
    bool HasEditor() const { return editor_ != nullptr; }

    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;

private:
    struct Panel;  // the drawn window, only with a real window
    Application& app_;
    bool open_ = false;
    bool unlocked_ = false;
    bool codeSet_ = false;
    int wrongCodes_ = 0;
    std::string entryCode_;
    std::vector<std::string> history_;
    std::vector<std::string> output_;
    std::array<float, kFrameHistory> frames_{};
    int frameCount_ = 0;
    std::unique_ptr<Panel> panel_;
    std::unique_ptr<LiveEditor> editor_;
    void EnsurePanel();
};

}  // namespace Engine
