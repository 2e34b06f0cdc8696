/*
 * Draws the inspector with ImGui and applies edits to the running objects while it draws. Draw
 * builds a complete ImGui frame: the reload errors, then the main window, where Tree sets the
 * selection and Components passes the selected object's fields to Field and a renderer's material
 * to MaterialOf. Init must succeed before anything else has an effect, which ready_ records.
 * Events have to go through ProcessEvent even while the window is hidden, so that ImGui's picture
 * of mouse and keyboard stays current.
 */
#include "engine/viewer/FieldEditor.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <cstring>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Scenes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/viewer/FieldAccess.h"
#include "engine/render/Renderer.h"

namespace Engine {


FieldEditor::~FieldEditor() {
    // After a failed Init, or none, there is no context left to take down. Otherwise the back ends
    // go before the context they are attached to, and the OpenGL context must still exist, as its
    // objects are deleted here.
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool FieldEditor::Init(SDL_Window* window, void* glContext, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330")) {
        error = "the field editor cannot start its ImGui back ends";
        ImGui::DestroyContext();
        return false;
    }
    // Set only once both back ends run; ProcessEvent, Draw and the destructor all test it.
    ready_ = true;
    return true;
}

bool FieldEditor::ProcessEvent(const SDL_Event& e) {
    if (!ready_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    // While hidden, the editor takes nothing from the game, even when the reload error window is
    // showing.
    if (!visible_) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        // Mouse and keyboard are claimed separately: with the pointer over the window but no text
        // field active, keys can still reach the game. Event types not listed here are never
        // claimed.
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

// Null clears the selection, and Draw then shows its hint instead of components.
void FieldEditor::Select(SceneObject* object) { selected_ = object; }

void FieldEditor::Draw(const std::vector<std::string>& reloadErrors, const std::string& reloadFile) {
    // Leaves before any NewFrame call, so each ImGui frame that is begun is also rendered.
    if (!ready_ || (!visible_ && reloadErrors.empty())) return;
    // The back ends go first: they supply the display size, time step and input that
    // ImGui::NewFrame works from.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* view = ImGui::GetMainViewport();

    if (!reloadErrors.empty()) {
        // The pivot (0, 1) pins the window's bottom left corner 8 pixels inside the work area, so
        // it grows upward as lines are added. On a work area 1000 pixels high it stops at 400.
        ImGui::SetNextWindowPos(ImVec2(view->WorkPos.x + 8, view->WorkPos.y + view->WorkSize.y - 8), ImGuiCond_Always,
                                ImVec2(0, 1));
        ImGui::SetNextWindowSizeConstraints(ImVec2(200, 0), ImVec2(view->WorkSize.x - 16, view->WorkSize.y * 0.4f));
        ImGui::Begin("Not reloaded", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse);
        ImGui::TextColored(ImVec4(1, 0.55f, 0.45f, 1), "%s changed but has errors; the running scene was kept:",
                           reloadFile.c_str());
        // Messages are passed as arguments to "%s", never as the format, so a percent sign in one
        // is printed as it is.
        for (const std::string& line : reloadErrors) ImGui::TextWrapped("%s", line.c_str());
        ImGui::End();
    }

    if (visible_) {
        // Only a starting place: the user can move and size the window, and since no ini file is
        // kept the next run starts here again.
        ImGui::SetNextWindowPos(ImVec2(view->WorkPos.x + 8, view->WorkPos.y + 8), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(380, view->WorkSize.y * 0.7f), ImGuiCond_FirstUseEver);
        ImGui::Begin("FieldEditor (F1)");
        // Unscaled, so the frame rate stays true when the game is slowed or paused. A step of 0.02
        // shows as 20.00 ms and 50 fps; a step of zero shows 0 fps instead of dividing by it.
        const float dt = Time::unscaledDeltaTime();
        ImGui::Text("frame %d   %.2f ms (%.0f fps)", Time::frameCount(), dt * 1000.0f, dt > 0 ? 1.0f / dt : 0.0f);
        ImGui::Text("game time %.2f s   time scale %.2f", Time::timeAsDouble(), Time::timeScale());
        // Calling an empty std::function would throw, so an unset status is skipped, as is an
        // empty line.
        if (status)
            if (const std::string line = status(); !line.empty()) ImGui::TextUnformatted(line.c_str());
        ImGui::Separator();
        // The tree takes 40% of the height that is left and the components the rest. EndChild is
        // needed whatever BeginChild returns, so it stands outside the if.
        if (ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true)) {
            Scenes::ForEachLoaded([&](Scene& scene) {
                if (!ImGui::TreeNodeEx(scene.name().c_str(), ImGuiTreeNodeFlags_DefaultOpen, "%s", scene.name().c_str()))
                    return;
                // Only roots are started here; Tree reaches their children by recursion.
                for (const auto& o : scene.objects())
                    if (o && !o->IsDestroying() && !o->transform()->parent()) Tree(o->transform());
                ImGui::TreePop();
            });
        }
        ImGui::EndChild();
        if (ImGui::BeginChild("components")) {
            // Checked each frame, since the game may have destroyed the object after it was
            // selected.
            if (SceneObject* o = selected_.Get(); o && !o->IsDestroying()) Components(o);
            else ImGui::TextDisabled("Select an object above.");
        }
        ImGui::EndChild();
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Draws one object and, while its node is open, everything below it.
void FieldEditor::Tree(Transform* t) {
    SceneObject* o = t->sceneObject();
    // Only the arrow or a double click opens the node, which leaves a single click on the name
    // free for selecting.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (t->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (o == selected_.Get()) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The object's address is the node's ID, so objects with equal names open and close
    // independently.
    const bool open = ImGui::TreeNodeEx(o, flags, "%s", o->name().c_str());
    if (!o->activeInHierarchy()) ImGui::PopStyleColor();
    // A click that opened or closed the node does not change the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = o;
    if (!open) return;
    for (int i = 0; i < t->childCount(); ++i) Tree(t->GetChild(i));
    // Matches the push made by an open node; leaves count as open, so they are popped here too.
    ImGui::TreePop();
}

void FieldEditor::Components(SceneObject* o) {
    // The object's own flag: it can be on while an inactive parent keeps the object inactive,
    // which the tree shows by dimming the name.
    bool active = o->activeSelf();
    if (ImGui::Checkbox("##active", &active)) o->SetActive(active);
    ImGui::SameLine();
    ImGui::Text("%s   layer %d   tag %s", o->name().c_str(), o->layer(), o->tag().c_str());
    const TypeRegistry& registry = TypeRegistry::Global();
    // Runs on across all the components, giving each field its own ImGui ID.
    int id = 0;
    for (const auto& c : o->components()) {
        if (!c || c->IsDestroying()) continue;
        const TypeInfo* type = registry.TypeOf(*c);
        // Keeps two components of the same type apart, whose titles and "enabled" labels are the
        // same.
        ImGui::PushID(c.get());
        const Component& component = *c;
        // Component is polymorphic, so typeid on the reference names the derived class. An
        // unregistered component gets a header but no body, as its fields are unknown.
        const std::string title = type ? type->name() : std::string("(unregistered) ") + typeid(component).name();
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && type) {
            // A Transform gets no enabled box.
            if (!dynamic_cast<Transform*>(c.get())) {
                bool enabled = c->enabled();
                if (ImGui::Checkbox("enabled", &enabled)) c->setEnabled(enabled);
            }
            for (const FieldInfo* f : type->Fields()) Field(*f, c.get(), id++);
            if (auto* renderer = dynamic_cast<Renderer*>(c.get())) MaterialOf(*renderer);
        }
        ImGui::PopID();
    }
}

void FieldEditor::MaterialOf(Renderer& renderer) {
    // Looking goes through renderMaterial() and writing through material(), so a renderer gets its
    // own copy only when something is really edited.
    const Material* shown = renderer.renderMaterial();
    if (!shown) {
        ImGui::TextDisabled("no material");
        return;
    }
    ImGui::TextDisabled("material %s%s", shown->name().c_str(),
                        renderer.hasMaterialInstance() ? "" : " (an edit gives this renderer its own copy)");
    for (size_t i = 0; i < shown->colors.size(); ++i) {
        // The widget edits this local copy through &c.r as four floats in a row, so the colour's
        // components must stay adjacent.
        Color c = shown->colors[i].value;
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::ColorEdit4(shown->colors[i].name.c_str(), &c.r)) renderer.material()->colors[i].value = c;
        ImGui::PopID();
    }
    for (size_t i = 0; i < shown->textures.size(); ++i) {
        Vector2 offset = shown->textures[i].offset;
        // Offset by 1000 to stay clear of the colour IDs: colour 3 uses 3, texture 3 uses 1003.
        ImGui::PushID(static_cast<int>(1000 + i));
        const std::string label = shown->textures[i].name + " offset";
        if (ImGui::DragFloat2(label.c_str(), &offset.x, 0.01f)) renderer.material()->textures[i].offset = offset;
        ImGui::PopID();
    }
}

// Draws the widget that fits the field's kind. Most widgets write straight through p; when one
// reports a change, Commit passes it to the setter if the field is read through a getter.
void FieldEditor::Field(const FieldInfo& f, Object* owner, int id) {
    ImGui::PushID(id);
    const ValueType& type = *f.type;
    const FieldAccess access(f, *owner);
    if (!access.ok()) {
        // Each way out has to pop the ID pushed above.
        ImGui::PopID();
        return;
    }
    void* p = access.value();
    const char* name = f.name.c_str();
    bool changed = false;
    switch (type.kind()) {
        case ValueKind::Bool: changed = ImGui::Checkbox(name, static_cast<bool*>(p)); break;
        case ValueKind::Float:
            // Any Float field that is not a float is edited as a double.
            if (type.cppType() == typeid(float)) changed = ImGui::DragFloat(name, static_cast<float*>(p), 0.05f);
            else changed = ImGui::DragScalar(name, ImGuiDataType_Double, p, 0.05f);
            break;
        case ValueKind::Int: {
            int64_t v = 0;
            // The drag works on a 64-bit copy. If WriteInteger refuses the result, changed stays
            // false and nothing is committed.
            if (ReadInteger(type, p, v) && ImGui::DragScalar(name, ImGuiDataType_S64, &v, 0.2f))
                changed = WriteInteger(type, p, v);
            break;
        }
        case ValueKind::Enum: {
            int64_t v = 0;
            const TypeInfo* e = TypeRegistry::Global().Find(type.cppType());
            if (!e || !ReadInteger(type, p, v)) break;
            // A number without a registered name is shown as the number itself, and can still be
            // replaced from the list.
            const TypeInfo::EnumValue* now = e->FindEnumValue(v);
            if (ImGui::BeginCombo(name, now ? now->name.c_str() : std::to_string(v).c_str())) {
                for (const auto& option : e->enumValues())
                    if (ImGui::Selectable(option.name.c_str(), option.value == v)) changed = WriteInteger(type, p, option.value);
                ImGui::EndCombo();
            }
            break;
        }
        case ValueKind::String: changed = ImGui::InputText(name, static_cast<std::string*>(p)); break;
        case ValueKind::Vector2: changed = ImGui::DragFloat2(name, static_cast<float*>(p), 0.05f); break;
        case ValueKind::Vector3: changed = ImGui::DragFloat3(name, static_cast<float*>(p), 0.05f); break;
        case ValueKind::Vector4: changed = ImGui::DragFloat4(name, static_cast<float*>(p), 0.05f); break;
        case ValueKind::Vector2Int: changed = ImGui::DragInt2(name, static_cast<int*>(p)); break;
        case ValueKind::Vector3Int: changed = ImGui::DragInt3(name, static_cast<int*>(p)); break;
        case ValueKind::Color: changed = ImGui::ColorEdit4(name, static_cast<float*>(p)); break;
        case ValueKind::Quaternion: {
            auto* q = static_cast<Quaternion*>(p);
            // Edited as Euler angles, but converted back only after an actual drag, so merely
            // showing a rotation never alters it by rounding.
            Vector3 euler = q->eulerAngles();
            if (ImGui::DragFloat3(name, &euler.x, 0.5f)) {
                *q = Quaternion::Euler(euler.x, euler.y, euler.z);
                changed = true;
            }
            break;
        }
        // Shown as eight hex digits, one bit per layer: a mask with only bit 8 set reads 00000100.
        case ValueKind::LayerMask: changed = ImGui::InputScalar(name, ImGuiDataType_S32, p, nullptr, nullptr, "%08X",
                                                                ImGuiInputTextFlags_CharsHexadecimal);
            break;
        default:
            // Lists, records, references, curves and events are shown, not edited.
            ImGui::TextDisabled("%s: %s", name, type.Describe(TypeRegistry::Global()).c_str());
            break;
    }
    if (changed) access.Commit();
    ImGui::PopID();
}

}  // namespace Engine
