#include "ui/SxDocumentViewServices.h"

namespace
{
SxDocumentViewServices* registered = nullptr;
}

SxDocumentViewServices& SxDocumentViewServices::get()
{
    static SxDocumentViewServices defaults;
    return registered != nullptr ? *registered : defaults;
}

void SxDocumentViewServices::setInstance(SxDocumentViewServices* services)
{
    registered = services;
}
