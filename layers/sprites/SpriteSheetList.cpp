/*
 * Brings the atlases of a list of sheets to one size and looks after one GL texture per sheet.
 * prepareTextures fills textureIds in list order, so a sheet's index also finds its texture in
 * bindSheetTexture. boundIndex remembers the last binding made there and saves repeated GL calls.
 * The destructor deletes no texture, so releaseTextures has to run first, with the GL context
 * current.
 */
#include "layers/sprites/SpriteSheetList.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GPUGL.h"
#include "layers/sprites/SpriteGL.h"
#include "layers/sprites/SpriteSheet.h"

#include <algorithm>

// textureIds and boundIndex keep their defaults, so two lists never delete the same textures.
SpriteSheetList::SpriteSheetList(const SpriteSheetList& other)
    : std::vector<SpriteSheet*>(other), equalized(other.equalized)
{
}

SpriteSheetList::~SpriteSheetList() = default;

void SpriteSheetList::equalizeAtlasSizes()
{
    int largestWidth = 0;
    int largestHeight = 0;
    for (const SpriteSheet* sheet : *this)
        if (sheet != nullptr && sheet->atlas != nullptr)
        {
            largestWidth = std::max(largestWidth, sheet->atlas->width);
            largestHeight = std::max(largestHeight, sheet->atlas->height);
        }
    for (SpriteSheet* sheet : *this)
    {
        if (sheet == nullptr || sheet->atlas == nullptr || sheet->atlas->width <= 0 || sheet->atlas->height <= 0)
            continue;
        // Each axis has its own factor, taken from the size before the resize. With a largest size
        // of 1024 x 512, a 256 x 512 atlas gets sx 4 and sy 1; a left bound of 10 becomes 40, and
        // 40 / 1024 is the same texture coordinate as 10 / 256.
        const float sx = (float) largestWidth / (float) sheet->atlas->width;
        const float sy = (float) largestHeight / (float) sheet->atlas->height;
        for (SpriteEntry& entry : sheet->entries)
        {
            entry.left *= sx;
            entry.right *= sx;
            entry.top *= sy;
            entry.bottom *= sy;
        }
        sheet->atlas->resize(largestWidth, largestHeight, 1);
    }
    equalized = true;
}

void SpriteSheetList::releaseTextures()
{
    if (! textureIds.empty())
        glDeleteTextures((GLsizei) textureIds.size(), reinterpret_cast<const GLuint*>(textureIds.data()));
    textureIds.clear();
    boundIndex = -1;
}

void SpriteSheetList::prepareTextures(bool create)
{
    if (create)
    {
        releaseTextures();
        glActiveTexture(GL_TEXTURE4);
        for (SpriteSheet* sheet : *this)
        {
            const SxImageRgbaBytes* image = sheet != nullptr ? sheet->atlas : nullptr;
            const bool usable = image != nullptr && image->data != nullptr && image->width > 0 && image->height > 0;
            // A sheet without usable pixels still gets a 1 x 1 texture, which keeps textureIds in
            // step with the sheets.
            const uint32_t texture = usable ? SpriteGL::makeTexture(image->data, image->width, image->height)
                                            : SpriteGL::makeTexture(nullptr, 1, 1);
            textureIds.push_back(texture);
            if (sheet != nullptr)
                sheet->textureId = texture;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    else
    {
        // Makes no GL call. Sheets beyond the stored textures keep the id they have.
        for (size_t i = 0; i < size() && i < textureIds.size(); ++i)
            if ((*this)[i] != nullptr)
                (*this)[i]->textureId = textureIds[i];
    }
    // Making textures changes what is bound on the unit, so the remembered index would be stale
    // and bindSheetTexture would wrongly skip its work.
    boundIndex = -1;
}

void SpriteSheetList::bindSheetTexture(int index)
{
    if (index == boundIndex)
        return;
    glActiveTexture(GL_TEXTURE4);
    // An index outside the stored textures unbinds the unit.
    glBindTexture(GL_TEXTURE_2D, index >= 0 && index < (int) textureIds.size() ? textureIds[(size_t) index] : 0);
    boundIndex = index;
}
