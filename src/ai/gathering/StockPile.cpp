/*
 * Counts units one by one and pushes each new total to the animator, the label and the
 * application's report. Awake must run before OnEnable, whose first Add already uses the cached
 * animator; LateUpdate only moves the label.
 */
#include "src/ai/gathering/StockPile.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "src/ai/AILabels.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/MathSugar.h"

const int StockPile::Pct = Engine::Animator::StringToHash("Pct");

void StockPile::Awake() { _animator = GetComponent<Engine::Animator>(); }

// A fresh stockpile shows 1, not 0.
void StockPile::OnEnable() {
    // Each enabling discards the earlier count, so a pile at 500 starts again at 1.
    _gathered = 0;
    Add();
}

void StockPile::Add() {
    ++_gathered;
    // The casts avoid integer division, which would give 0 until the pile is full. With 500 of
    // 2000 the fill is 0.25; a maximum of 0 or less shows as full instead of dividing by it.
    const float fill = _maxHeld > 0 ? static_cast<float>(_gathered) / static_cast<float>(_maxHeld) : 1.0f;
    if (Engine::Animator* a = _animator.Get())
        a->SetFloat(Pct, Zub::Utilities::MathSugar::Clamp(fill, 0.0f, 1.0f));
    Zub::AILabels::Set(_stockpileText.Get(), std::to_string(_gathered) + "/" + std::to_string(_maxHeld));
    Zub::Utilities::AppOf(*this).Report("stock", {{"name", GameObject().Name()}, {"count", _gathered}});
}

// After the agents have moved and the camera has followed, so the label sits on the pile.
void StockPile::LateUpdate() {
    auto* label = dynamic_cast<Engine::Text*>(_stockpileText.Get());
    Engine::Camera* camera = Engine::Camera::Main(Zub::Utilities::AppOf(*this));
    if (!label || !camera) return;
    Engine::Vector3 screen = camera->WorldToScreenPoint(GetTransform().Position());
    label->GetTransform().SetPosition({screen.x, screen.y, 0});
}

ENGINE_REGISTER_COMPONENT(StockPile, Engine::Behaviour)
    .Field("_stockpileText", &StockPile::_stockpileText)
    .Field("_maxHeld", &StockPile::_maxHeld);
