// MeshRenderer: draws one procedural mesh with a material at its object's transform. Renderers that
// share a mesh and a material are drawn together (see engine/gfx/BatchPlan).
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/RenderLists.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  PRISMHOP_COMPONENT(MeshRenderer, Renderer);

 public:
  MeshRenderer() = default;
  explicit MeshRenderer(const Mesh& mesh, Shared<Material> material = nullptr) : mesh_(mesh) {
    SetSharedMaterial(std::move(material));
  }

  const Mesh& mesh() const { return mesh_; }
  void SetMesh(const Mesh& mesh) { mesh_ = mesh; }

  Bounds localBounds() const override { return mesh_.localBounds(); }

  // Drawn from its render list while live (see RenderLists).
  void OnEnable() override { RenderLists::Current().meshRenderers.Add(*this); }
  void OnDisable() override { RenderLists::Current().meshRenderers.Remove(*this); }

 private:
  RenderListSeat<MeshRenderer> seat_;
  Mesh mesh_;
};

}  // namespace engine
