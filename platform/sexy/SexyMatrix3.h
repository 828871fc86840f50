#pragma once
// A 3x3 matrix of 2-D transforms over column vectors: p' = M p, with the translation in the
// last column. A product A * B applies B first.
#include <cmath>

namespace Sexy {

struct SexyMatrix3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static SexyMatrix3 identity() { return {}; }
    static SexyMatrix3 translation(float x, float y)
    {
        SexyMatrix3 t;
        t.m[0][2] = x;
        t.m[1][2] = y;
        return t;
    }
    static SexyMatrix3 scaling(float sx, float sy)
    {
        SexyMatrix3 t;
        t.m[0][0] = sx;
        t.m[1][1] = sy;
        return t;
    }
    // Counter-clockwise on screen (y down) for positive angles, as the framework's rotated draws.
    static SexyMatrix3 rotation(float radians)
    {
        SexyMatrix3 t;
        const float c = std::cos(radians), s = std::sin(radians);
        t.m[0][0] = c;
        t.m[0][1] = s;
        t.m[1][0] = -s;
        t.m[1][1] = c;
        return t;
    }

    SexyMatrix3 operator*(const SexyMatrix3& b) const
    {
        SexyMatrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
    // Applies the matrix to a point.
    void apply(float x, float y, float& ox, float& oy) const
    {
        ox = m[0][0] * x + m[0][1] * y + m[0][2];
        oy = m[1][0] * x + m[1][1] * y + m[1][2];
    }
};

} // namespace Sexy
