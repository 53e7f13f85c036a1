#pragma once
#include "engine/core/Application.h"
#include "engine/core/Event.h"

namespace Zub::Utilities {

// A static event whose handlers belong to the running application: they stay across scene loads
// and end with the run, so a new launch starts with none. Owner names the class it is declared
// in, which keeps apart two such events of the same signature.
template <class Owner, class... Args>
class ApplicationEvent {
public:
    using Event = Engine::Event<Args...>;
    using Handler = typename Event::Handler;
    using Id = typename Event::Id;

    // The running application's event; throws without one.
    Event& Get() const { return Engine::Application::Current().Local<Holder>().event; }
    // The event of a given application: what members raise, for the application of their scene.
    Event& In(Engine::Application& app) const { return app.Local<Holder>().event; }

    Id Subscribe(Handler h, const void* owner = nullptr) const {
        return Get().Subscribe(std::move(h), owner);
    }
    Engine::Subscription Connect(Handler h, const void* owner = nullptr) const {
        return Get().Connect(std::move(h), owner);
    }
    Id operator+=(Handler h) const { return Subscribe(std::move(h)); }
    // Removing is safe once the run is over: there is nothing left to remove.
    void Unsubscribe(Id id) const {
        if (Event* e = Running()) e->Unsubscribe(id);
    }
    void Unsubscribe(Engine::Subscription& s) const { s.Reset(); }
    void operator-=(Id id) const { Unsubscribe(id); }
    void UnsubscribeOwner(const void* owner) const {
        if (Event* e = Running()) e->UnsubscribeOwner(owner);
    }
    void Clear() const {
        if (Event* e = Running()) e->Clear();
    }
    void Invoke(Args... args) const {
        if (Event* e = Running()) e->Invoke(args...);
    }
    size_t Count() const {
        const Event* e = Running();
        return e ? e->Count() : 0;
    }
    bool Empty() const { return Count() == 0; }
    bool Has(Id id) const {
        const Event* e = Running();
        return e && e->Has(id);
    }

private:
    struct Holder {
        Event event;
    };
    static Event* Running() {
        Engine::Application* app = Engine::Application::TryCurrent();
        return app ? &app->Local<Holder>().event : nullptr;
    }
};

}  // namespace Zub::Utilities
