/*
 * Collects life-cycle hook calls as text, so a test can compare their exact order. Recorder
 * components append to a single log that HookLog creates on first use and Only filters. The log
 * outlives scenes and applications, and nothing here empties it, so a test clears it before the
 * part it measures.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Engine::Testing {

// Writes every life-cycle hook it receives into a shared log as "<label>.<hook>".
inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public Behaviour {
public:
    std::string label = "r";
    int order = 0;
    int ExecutionOrder() const override { return order; }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    void Log(const char* hook) { HookLog().push_back(label + "." + hook); }
};

// The log entries for one hook name, in order.
inline std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    // The dot test stops a hook matching the tail of a longer one: "Update" picks "r.Update" but
    // not "r.FixedUpdate". The size check keeps the index from wrapping below zero.
    for (auto& e : HookLog())
        if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
            e[e.size() - hook.size() - 1] == '.')
            out.push_back(e);
    return out;
}

}  // namespace Engine::Testing
