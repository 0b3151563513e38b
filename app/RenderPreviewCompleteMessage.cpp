#include "app/RenderPreviewCompleteMessage.h"

#include "app/GenericAppComponent.h"

void RenderPreviewCompleteMessage::messageCallback()
{
    auto* owner = GenericAppComponent::getInstance();
    if (thread == nullptr || owner == nullptr || GenericAppComponent::currentPreviewRender != thread)
        return;
    owner->completePreviewRender();
}
