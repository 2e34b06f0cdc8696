#pragma once
// The frame system behind the widgets and the immediate-mode GUI: pointer
// handling right after input sampling (FramePhase::Input), re-layout when the
// screen size changes, and the GUI pass bookkeeping (BeginGui / EndGui).
// Widgets and GUI calls join it to the current application on first use.
namespace Engine::detail {

void InstallUiSystem();

}  // namespace Engine::detail
