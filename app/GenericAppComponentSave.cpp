// Saving and printing images; built with the image writers.

#include "app/GenericAppComponent.h"

void GenericAppComponent::saveOrApplyImage() {}

void GenericAppComponent::printImage() {}
