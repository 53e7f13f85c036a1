#pragma once
// Blend-shape meshes are drawn by the renderer and driven by animation; they live with the renderer.
#include "engine/render/BlendShapeMesh.h"
