// The 3D Studio mesh drawn as a wire frame on a drawing canvas. It lives
// beside the canvas: the reader itself knows no drawing.
#include "NoxImportFilter3DS.h"
#include "DrawCanvas.h"

typedef CNoxImportFilter_3DS F3;

void F3::MESH::Render(CDrawCanvas* canvas, MATRIX& m, float scale, float offsetX, float, float offsetY)
{
    CDC* dc = canvas ? canvas->GetDC() : nullptr;
    if (!dc)
        return;
    CSize size = canvas->GetDCSize();
    int centreX = size.cx / 2 + (int)(scale * offsetX), centreY = size.cy / 2 + (int)(scale * offsetY);
    const int count = vertices.GetSize();
    // A vertex index past the list stands for the origin.
    auto point = [&](WORD index) {
        float x = 0, y = 0, z = 0;
        if (index < count) {
            const VERTEXEX& v = vertices[index];
            x = v.x;
            y = v.y;
            z = v.z;
        }
        float tx = (m.m[0] * x + m.m[3] * y + m.m[6] * z) * scale;
        float ty = (m.m[1] * x + m.m[4] * y + m.m[7] * z) * scale;
        return CPoint((int)tx + centreX, (int)ty + centreY);
    };
    for (int i = 0; i < faces.GetSize(); ++i) {
        const FACE& f = faces[i];
        CPoint a = point(f.a), b = point(f.b), c = point(f.c);
        dc->MoveTo(a);
        dc->LineTo(b);
        dc->MoveTo(b);
        dc->LineTo(c);
        dc->MoveTo(c);
        dc->LineTo(a);
    }
}
