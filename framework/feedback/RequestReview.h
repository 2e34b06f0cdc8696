#pragma once
// Remembers, once per install, that the player got far enough to be asked
// for a store review.
#include "engine/core/Component.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/LevelService.h"

namespace Strova {

class RequestReviewService : public IService {
public:
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;
    static constexpr const char* Key = "REVIEW_SHOW";

    RequestReviewService();
    // Sets the flag when the current level is strictly above minLevel and the
    // flag is still 0. It is never cleared.
    void RequestReview(int minLevel);

    LevelService* levelManager;
};

class RequestReviewManager : public Engine::Component {
public:
    void OnCreate() override;
    void Request();

    int minLevel = 3;
    RequestReviewService* requestService = nullptr;
};

}  // namespace Strova
