/*
 * Finds its label on waking, subscribes to the gatherer's load at start and writes each new load
 * as a number.
 */
#include "src/ai/gathering/GatheredText.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/ai/AILabels.h"
#include "src/ai/gathering/Gatherer.h"

void GatheredText::Awake() { _text = Zub::AILabels::FindIn(GameObject()); }

void GatheredText::Start() {
    Gatherer* g = GameObject().GetComponentInParent<Gatherer>(true);
    if (!g) return;
    _gatherer = g;
    _subscription = g->OnGatheredChanged.Subscribe(
        [this](int load) { Zub::AILabels::Set(_text.Get(), std::to_string(load)); });
}

void GatheredText::OnDestroy() {
    // The subscribed lambda captures this, so it must not outlive the component. An id of 0 means
    // that Start found no gatherer.
    if (Gatherer* g = _gatherer.Get(); g && _subscription) g->OnGatheredChanged.Unsubscribe(_subscription);
}

ENGINE_REGISTER_COMPONENT(GatheredText, Engine::Behaviour);
