/*
 * Completes a preview render only if its thread is still the owner's current one; otherwise the
 * message has no effect.
 */
#include "app/RenderPreviewCompleteMessage.h"

#include "app/GenericAppComponent.h"

void RenderPreviewCompleteMessage::messageCallback()
{
    auto* owner = GenericAppComponent::getInstance();
    if (thread == nullptr || owner == nullptr || owner->getCurrentPreviewRender() != thread)
        return;
    owner->completePreviewRender();
}
