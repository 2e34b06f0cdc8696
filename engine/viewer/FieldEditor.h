#pragma once
// The F1 field editor over a running game, drawn with Dear ImGui (its SDL2 and
// OpenGL 3 back ends): the loaded scenes' objects as a tree, the selected
// object's components with every registered field read from the type
// registry and editable live (numbers, booleans, strings, colours, vectors,
// rotations, enums), the frame time and the game's own status. Live-reload
// errors are shown whether the field editor is open or not.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

struct SDL_Window;
typedef union SDL_Event SDL_Event;

namespace Engine {

class Component;
class Renderer;
struct FieldInfo;
class SceneObject;
class Transform;

class FieldEditor {
public:
    ~FieldEditor();
    bool Init(SDL_Window* window, void* glContext, std::string& error);
    // True when the field editor takes the event (the game should not see it).
    bool ProcessEvent(const SDL_Event& event);
    void Toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    void Select(SceneObject* object);
    SceneObject* selected() const { return selected_.Get(); }

    // Lines the game adds under the frame time (its state, its score).
    std::function<std::string()> status;
    // Draws over what the renderer drew; the caller swaps.
    void Draw(const std::vector<std::string>& reloadErrors, const std::string& reloadFile);

private:
    void Tree(Transform* t);
    void Components(SceneObject* o);
    void Field(const FieldInfo& f, Object* owner, int id);
    // A renderer's material colours and texture offsets, edited on its own copy.
    void MaterialOf(Renderer& renderer);

    bool ready_ = false;
    bool visible_ = false;
    Ref<SceneObject> selected_;
};

}  // namespace Engine
