/*
 * RequestReviewManager passes its minLevel to the run-wide RequestReviewService, which compares it
 * with the current level and records the outcome in the preferences.
 */
#include "framework/feedback/RequestReview.h"

#include "engine/io/Preferences.h"

namespace Strova {

RequestReviewService::RequestReviewService() : levelManager(ServiceContainer::Instance().GetSingle<LevelService>()) {}

void RequestReviewService::RequestReview(int minLevel) {
    // With minLevel 3, level 3 stores nothing and level 4 sets the flag.
    if (levelManager->CurrentLevel() > minLevel && Engine::Prefs::GetInt(Key, 0) == 0) Engine::Prefs::SetInt(Key, 1);
}

void RequestReviewManager::OnCreate() { requestService = ServiceContainer::Instance().GetSingle<RequestReviewService>(); }

void RequestReviewManager::Request() {
    // A binding may fire before this object was first active.
    if (!requestService) requestService = ServiceContainer::Instance().GetSingle<RequestReviewService>();
    requestService->RequestReview(minLevel);
}

}  // namespace Strova
