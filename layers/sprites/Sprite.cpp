/*
 * Holds a sprite's placement and look, streams them, and draws the sprite as two triangles through
 * OpenGL. Geometry is split in two: quadCorners gives the untransformed rectangle and modelMatrix
 * moves and turns it. The CPU canvas calls the same pair, so a change to either affects both
 * renderers. Drawing needs a current context with the program that the location table describes in
 * use.
 */
#include "layers/sprites/Sprite.h"

#include "layers/gpu/GPUGL.h"
#include "layers/sprites/Matrix4.h"
#include "layers/sprites/SpriteRenderer.h"
#include "layers/sprites/SpriteSheet.h"
#include "layers/sprites/SpriteSheetList.h"
#include "layers/sprites/UniformLocationTable.h"

#include <algorithm>
#include <cmath>

namespace
{
void writeColour(juce::OutputStream& out, const uint8_t* argb)
{
    out.writeInt(argb[1]);
    out.writeInt(argb[2]);
    out.writeInt(argb[3]);
    out.writeInt(argb[0]);
}

void readColour(juce::InputStream& in, uint8_t* argb)
{
    const int r = in.readInt();
    const int g = in.readInt();
    const int b = in.readInt();
    const int a = in.readInt();
    // Clamping comes before narrowing, so a stored 300 becomes 255 instead of wrapping to 44.
    argb[0] = (uint8_t) std::clamp(a, 0, 255);
    argb[1] = (uint8_t) std::clamp(r, 0, 255);
    argb[2] = (uint8_t) std::clamp(g, 0, 255);
    argb[3] = (uint8_t) std::clamp(b, 0, 255);
}

void setColourUniform(int location, const uint8_t* argb)
{
    glUniform4f(location, (float) argb[1] / 255.0f, (float) argb[2] / 255.0f, (float) argb[3] / 255.0f,
                (float) argb[0] / 255.0f);
}
}

Sprite::Sprite() = default;

void Sprite::scale(float s)
{
    positionX *= s;
    positionY *= s;
    width *= s;
    height *= s;
}

void Sprite::setOptions(float a, float b, float c)
{
    options[0] = a;
    options[1] = b;
    options[2] = c;
}

void Sprite::setSize(float w, float h)
{
    width = w;
    height = h;
}

void Sprite::setPosition(float x, float y)
{
    positionX = x;
    positionY = y;
}

// The coordinates are a copy, and read restores only the index, so call this again after loading
// to refresh them.
void Sprite::setSpriteIndex(const SpriteSheet& sheet, int index)
{
    spriteIndex = index;
    const auto coords = sheet.getTextureCoords(index);
    std::copy(coords.begin(), coords.end(), textureCoords);
}

void Sprite::write(juce::OutputStream& out) const
{
    for (const float value : { pivotOffsetX, pivotOffsetY, positionX, positionY, rotation, originX, originY, width, height })
        out.writeFloat(value);
    writeColour(out, color);
    writeColour(out, color2);
    for (const float value : { opacity, userValue, placement.x, placement.y, options[0], options[1], options[2] })
        out.writeFloat(value);
    out.writeInt(sheetIndex);
    out.writeInt(spriteIndex);
}

// Fields must be read in the order write emits them. The layout takes 80 bytes below version 256,
// then 96, 100 and 104 from versions 256, 257 and 258.
void Sprite::read(juce::InputStream& in, int version)
{
    for (float* value : { &pivotOffsetX, &pivotOffsetY, &positionX, &positionY, &rotation, &originX, &originY, &width, &height })
        *value = in.readFloat();
    readColour(in, color);
    if (version >= 256)
        readColour(in, color2);
    for (float* value : { &opacity, &userValue, &placement.x, &placement.y, &options[0], &options[1], &options[2] })
        *value = in.readFloat();
    if (version >= 257)
        sheetIndex = in.readInt();
    if (version >= 258)
        spriteIndex = in.readInt();
}

void Sprite::quadCorners(float* corners) const
{
    // The corners run round the perimeter, matching the order of textureCoords and the triangle
    // indices in draw.
    const float values[8] = { originX, originY, originX + width, originY, originX + width, originY + height,
                              originX, originY + height };
    std::copy(values, values + 8, corners);
}

Matrix4 Sprite::modelMatrix(const SpriteOffset& offset) const
{
    const float pivotX = width * 0.5f + pivotOffsetX;
    const float pivotY = height * 0.5f + pivotOffsetY;
    // Read right to left: move the pivot to zero, rotate, then move it to its target. A 10 x 4
    // sprite at (20, 30) without offsets has pivot (5, 2), so its zero corner lands at (20, 30)
    // unrotated and at (27, 27) after a quarter turn.
    Matrix4 model = Matrix4::translation(positionX + offset.x + pivotX, positionY + offset.y + pivotY, 0.0f);
    if (std::fabs(rotation) > 0.00001f)
        model = Matrix4::multiply(model, Matrix4::rotationZ(rotation));
    return Matrix4::multiply(model, Matrix4::translation(-pivotX, -pivotY, 0.0f));
}

void Sprite::draw(SpriteRenderer& renderer, SpriteSheetList* sheets, const UniformLocationTable& table,
                  const SpriteOffset& offset)
{
    if (sheets != nullptr)
        sheets->bindSheetTexture(sheetIndex);

    float corners[8];
    quadCorners(corners);
    const Matrix4 model = modelMatrix(offset);

    glUniform1f(table.get("u_opacity"), opacity);
    setColourUniform(table.get("u_color"), color);
    setColourUniform(table.get("u_color2"), color2);
    setColourUniform(table.get("u_color3"), color3);
    glUniform3f(table.get("u_options"), options[0], options[1], options[2]);
    glUniformMatrix4fv(table.get("u_model_matrix"), 1, GL_FALSE, model.m);
    glUniform2f(table.get("u_pos"), positionX, positionY);
    const int positionAttribute = table.get("a_pos");
    const int coordinateAttribute = table.get("a_tc");
    // A location of -1 would become a huge unsigned index here, whereas glUniform calls silently
    // ignore it. The pointers refer to client memory, so no array buffer may be bound, and corners
    // must stay alive until glDrawElements has read it.
    if (positionAttribute >= 0)
        glVertexAttribPointer((GLuint) positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, corners);
    if (coordinateAttribute >= 0)
        glVertexAttribPointer((GLuint) coordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0, textureCoords);

    static const GLubyte indices[6] = { 0, 1, 2, 2, 3, 0 };
    // This hook runs once the sprite's own uniforms are set, so values it uploads override them
    // for this draw.
    renderer.willDrawSprite(*this, table);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
    renderer.didDrawSprite(*this, table);
}
