/*
 * Builds the silhouettes of the icons and button symbols as plain paths in fixed coordinates,
 * without choosing a colour or final size. The helpers in the inner namespace append circles, arcs
 * and composite outlines to a path, and the public functions combine these into one path or an
 * array of paths. Holes depend on the winding rule: shapes with cut-outs end in evenOdd(), where
 * doubly covered areas become empty, while shapes whose parts should merge keep the non-zero
 * default. No function changes shared state, so they can be called in any order.
 */
#include "tools/artwork/IconShapes.h"

#include "tools/artwork/ArtStyle.h"

namespace art::shapes
{
namespace
{
    constexpr auto pi = juce::MathConstants<float>::pi;

    // The rule belongs to the whole path, and addPath does not carry it over from the path it
    // appends. It therefore has to be set on the finished combination, and filled parts may touch
    // but not overlap.
    juce::Path evenOdd (juce::Path path)
    {
        path.setUsingNonZeroWinding (false);
        return path;
    }

    void addCircle (juce::Path& path, float cx, float cy, float radius)
    {
        path.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    }

    // An arc continuing the current sub-path, as cubic curves of at most a
    // quarter turn each (JUCE's own arcs are many short lines, which makes
    // long SVG text). Angles run clockwise from twelve o'clock.
    void arcTo (juce::Path& path, float cx, float cy, float radius, float fromAngle, float toAngle)
    {
        const juce::Point<float> centre (cx, cy);
        // At least one segment, even for equal angles. A half turn gives 2, and anything between a
        // half and three quarters gives 3.
        const auto segments = juce::jmax (1, (int) std::ceil (std::abs (toAngle - fromAngle) / (0.5f * pi)));
        const auto step = (toAngle - fromAngle) / (float) segments;
        // The usual control distance for a cubic arc, about 0.552 times the radius for a quarter
        // turn. With a falling angle both step and handle are negative, so the same code draws
        // anticlockwise arcs.
        const auto handle = radius * 4.0f / 3.0f * std::tan (step / 4.0f);
        const auto start = pointOnCircle (centre, radius, fromAngle);

        // Joins the arc to the outline with a straight line unless the pen is already there, which
        // avoids a segment of almost no length. gearWheel gets the rising flank of each tooth from
        // this line.
        if (path.getCurrentPosition().getDistanceFrom (start) > 0.01f)
            path.lineTo (start);

        for (int i = 0; i < segments; ++i)
        {
            const auto a0 = fromAngle + step * (float) i, a1 = a0 + step;
            const auto p0 = pointOnCircle (centre, radius, a0), p3 = pointOnCircle (centre, radius, a1);
            // With angles counted clockwise from twelve o'clock and y pointing down, (cos, sin) is
            // the direction of travel: at angle 0 it points right.
            const auto tangent0 = juce::Point<float> (std::cos (a0), std::sin (a0));
            const auto tangent1 = juce::Point<float> (std::cos (a1), std::sin (a1));
            path.cubicTo (p0 + tangent0 * handle, p3 - tangent1 * handle, p3);
        }
    }

    // A toothed wheel with a round hole; the teeth are trapezoids between
    // the root circle and the tip circle.
    juce::Path gearWheel (float cx, float cy, float tipRadius, float rootRadius, int teeth, float holeRadius, float phase)
    {
        juce::Path path;
        const auto pitch = 2.0f * pi / (float) teeth;
        // Half widths as parts of the pitch. With 8 teeth the pitch is 45 degrees, a tooth is 23.4
        // degrees wide at its foot and 15.3 at its tip, and 21.6 remain for the gap.
        const auto rootHalf = pitch * 0.26f, tipHalf = pitch * 0.17f;
        const juce::Point<float> centre (cx, cy);

        for (int i = 0; i < teeth; ++i)
        {
            const auto a = phase + (float) i * pitch;
            const auto riseStart = pointOnCircle (centre, rootRadius, a - rootHalf);
            const auto fallEnd = pointOnCircle (centre, rootRadius, a + rootHalf);

            if (i == 0)
                path.startNewSubPath (riseStart);
            else
                path.lineTo (riseStart);

            arcTo (path, cx, cy, tipRadius, a - tipHalf, a + tipHalf);
            path.lineTo (fallEnd);
            // Ends where the next tooth begins; after the last tooth that is the starting point,
            // so closing the path adds no visible edge.
            arcTo (path, cx, cy, rootRadius, a + rootHalf, a + pitch - rootHalf);
        }

        path.closeSubPath();
        addCircle (path, cx, cy, holeRadius);
        return evenOdd (path);
    }

    // The keyhole: a round head over a slot with a rounded foot, as one outline.
    void addKeyhole (juce::Path& path, float cx, float headY, float headRadius, float slotHalfWidth, float footY)
    {
        // Height below the head's centre at which the slot's sides meet the circle. The slot must
        // be narrower than the head, or the root has no real value. Radius 46 and half width 20
        // give about 41.4 and an angle of 25.8 degrees.
        const auto meet = std::sqrt (headRadius * headRadius - slotHalfWidth * slotHalfWidth);
        const auto meetAngle = std::atan2 (slotHalfWidth, meet);

        path.startNewSubPath (cx + slotHalfWidth, headY + meet);
        path.lineTo (cx + slotHalfWidth, footY);
        // Runs from the right through the bottom to the left, so the foot extends below footY by
        // the slot's half width.
        arcTo (path, cx, footY, slotHalfWidth, 0.5f * pi, 1.5f * pi);
        path.lineTo (cx - slotHalfWidth, headY + meet);
        // Goes clockwise over the top from the left meeting point to the right one, about 308
        // degrees for the padlock, leaving out the part where the slot joins.
        arcTo (path, cx, headY, headRadius, pi + meetAngle, 3.0f * pi - meetAngle);
        path.closeSubPath();
    }

    // The padlock's shackle, a U band whose legs end at legBottomLeft and
    // legBottomRight.
    void addShackle (juce::Path& path, float cx, float archY, float outerRadius, float thickness, float legBottomLeft, float legBottomRight)
    {
        // The outline runs up and over the outside, then back along the inside with a falling
        // angle, forming one closed band. The thickness must be smaller than the outer radius.
        const auto innerRadius = outerRadius - thickness;
        path.startNewSubPath (cx - outerRadius, legBottomLeft);
        path.lineTo (cx - outerRadius, archY);
        arcTo (path, cx, archY, outerRadius, -0.5f * pi, 0.5f * pi);
        path.lineTo (cx + outerRadius, legBottomRight);
        path.lineTo (cx + innerRadius, legBottomRight);
        path.lineTo (cx + innerRadius, archY);
        arcTo (path, cx, archY, innerRadius, 0.5f * pi, -0.5f * pi);
        path.lineTo (cx - innerRadius, legBottomLeft);
        path.closeSubPath();
    }

    // Shared by the body and the shackle's legs so they meet exactly. Under the even-odd rule used
    // in combined(), an overlap would turn into a gap.
    constexpr float padlockBodyTop = 232.0f;
    juce::Path line (float x1, float y1, float x2, float y2)
    {
        juce::Path path;
        path.startNewSubPath (x1, y1);
        path.lineTo (x2, y2);
        return path;
    }
} // namespace

juce::Path cornerResizer()
{
    // 427 is 512 less 85, which is half the width of 170 passed to strokeOutline.
    juce::Path spine;
    spine.startNewSubPath (427.0f, 85.0f);
    spine.lineTo (427.0f, 427.0f);
    spine.lineTo (85.0f, 427.0f);
    return strokeOutline (spine, 170.0f);
}

// Keeps body, keyhole and shackle apart for callers that need them singly. Closed, both legs reach
// the body at 232 and the arch tops out at 36. Open, the arch rises to 0 and the left leg stops at
// 164, 68 above the body.
PadlockParts padlockParts (bool open)
{
    PadlockParts parts;
    parts.body.addRoundedRectangle (0.0f, padlockBodyTop, 448.0f, 512.0f - padlockBodyTop, 56.0f);
    addKeyhole (parts.keyhole, 224.0f, 348.0f, 46.0f, 20.0f, 424.0f);

    if (open)
        addShackle (parts.shackle, 224.0f, 146.0f, 146.0f, 60.0f, 164.0f, padlockBodyTop);
    else
        addShackle (parts.shackle, 224.0f, 182.0f, 146.0f, 60.0f, padlockBodyTop, padlockBodyTop);

    return parts;
}

juce::Path padlockClosed()
{
    return padlockParts (false).combined();
}

juce::Path padlockOpen()
{
    return padlockParts (true).combined();
}

juce::Path PadlockParts::combined() const
{
    // Starts from a copy, so the parts stay unchanged. The keyhole lies inside the body and
    // becomes a hole, while the shackle only touches it and stays filled.
    auto path = body;
    path.addPath (keyhole);
    path.addPath (shackle);
    return evenOdd (path);
}

juce::Array<juce::Path> gears()
{
    // Each wheel is its own path, so the even-odd rule can't act between them. The phase of pi / 6
    // is half the pitch of six teeth and turns a gap to the top instead of a tooth.
    return { gearWheel (232.0f, 280.0f, 224.0f, 172.0f, 8, 72.0f, 0.0f),
             gearWheel (524.0f, 132.0f, 112.0f, 84.0f, 6, 34.0f, pi / 6.0f) };
}

juce::Array<juce::Path> logo()
{
    // Two circles under even-odd leave a band 104 wide.
    juce::Path ring;
    addCircle (ring, 750.0f, 750.0f, 730.0f);
    addCircle (ring, 750.0f, 750.0f, 626.0f);

    // A V whose arms are drawn as sound travelling out of a sphere.
    juce::Path v;
    v.startNewSubPath (400.0f, 470.0f);
    v.lineTo (750.0f, 1110.0f);
    v.lineTo (1100.0f, 470.0f);

    juce::Path sphere;
    addCircle (sphere, 750.0f, 520.0f, 118.0f);

    return { evenOdd (ring), strokeOutline (v, 150.0f), sphere };
}

juce::Path chatBubble()
{
    juce::Path path;
    path.addRoundedRectangle (32.0f, 40.0f, 576.0f, 340.0f, 96.0f);
    // The tail starts on the bubble's lower edge at 380 and so touches it without overlapping,
    // while the dots lie inside and become holes.
    path.startNewSubPath (132.0f, 380.0f);
    path.lineTo (290.0f, 380.0f);
    path.lineTo (96.0f, 480.0f);
    path.closeSubPath();

    for (auto x : { 200.0f, 320.0f, 440.0f })
        addCircle (path, x, 210.0f, 40.0f);

    return evenOdd (path);
}

juce::Path camera()
{
    juce::Path path;
    path.addRoundedRectangle (0.0f, 144.0f, 448.0f, 304.0f, 56.0f);
    path.startNewSubPath (136.0f, 144.0f);
    path.lineTo (164.0f, 88.0f);
    path.lineTo (284.0f, 88.0f);
    path.lineTo (312.0f, 144.0f);
    path.closeSubPath();
    // Nested circles alternate under even-odd: empty between radius 108 and 64, filled again
    // inside 64.
    addCircle (path, 224.0f, 300.0f, 108.0f);
    addCircle (path, 224.0f, 300.0f, 64.0f);
    addCircle (path, 372.0f, 200.0f, 20.0f);
    return evenOdd (path);
}

juce::Path cloud()
{
    // Same-direction sub-paths under non-zero winding: the puffs merge.
    juce::Path path;
    path.addRoundedRectangle (24.0f, 276.0f, 464.0f, 150.0f, 75.0f);
    addCircle (path, 168.0f, 270.0f, 104.0f);
    addCircle (path, 304.0f, 220.0f, 136.0f);
    addCircle (path, 404.0f, 300.0f, 84.0f);
    return path;
}

juce::Path people()
{
    juce::Path path;

    // Each figure is a head of 152 and a body starting 32 below it. The bodies span 46 to 254 and
    // 258 to 466, so nothing overlaps and the default winding is enough.
    for (auto [cx, top] : { std::pair { 150.0f, 80.0f }, std::pair { 362.0f, 80.0f } })
    {
        addCircle (path, cx, top + 76.0f, 76.0f);
        path.addRoundedRectangle (cx - 104.0f, top + 184.0f, 208.0f, 200.0f, 100.0f, 100.0f, true, true, false, false);
    }

    return path;
}

juce::Path playScreen()
{
    juce::Path path;
    path.addRoundedRectangle (0.0f, 40.0f, 576.0f, 344.0f, 52.0f);
    path.addTriangle (236.0f, 130.0f, 236.0f, 294.0f, 380.0f, 212.0f);
    // The post runs from 384 to 432, exactly between the screen's lower edge and the foot, since
    // an overlap would be cut out.
    path.addRectangle (248.0f, 384.0f, 80.0f, 48.0f);
    path.addRoundedRectangle (144.0f, 432.0f, 288.0f, 44.0f, 22.0f);
    return evenOdd (path);
}

juce::Path download()
{
    juce::Path path;
    // The shaft ends at 244, where the arrow head begins. The point at 392 stays 28 above the
    // tray's floor.
    path.addRectangle (212.0f, 24.0f, 88.0f, 220.0f);
    path.addTriangle (100.0f, 244.0f, 412.0f, 244.0f, 256.0f, 392.0f);

    // The tray, open at the top, around the arrow's point.
    path.startNewSubPath (16.0f, 300.0f);
    path.lineTo (84.0f, 300.0f);
    path.lineTo (84.0f, 420.0f);
    path.lineTo (428.0f, 420.0f);
    path.lineTo (428.0f, 300.0f);
    path.lineTo (496.0f, 300.0f);
    path.lineTo (496.0f, 448.0f);
    path.quadraticTo (496.0f, 496.0f, 448.0f, 496.0f);
    path.lineTo (64.0f, 496.0f);
    path.quadraticTo (16.0f, 496.0f, 16.0f, 448.0f);
    path.closeSubPath();
    return evenOdd (path);
}

juce::Path face()
{
    juce::Path path;
    addCircle (path, 248.0f, 256.0f, 248.0f);
    addCircle (path, 168.0f, 196.0f, 40.0f);
    addCircle (path, 328.0f, 196.0f, 40.0f);

    juce::Path smile;
    // From about 112 to 248 degrees clockwise from the top, so the arc passes through the bottom
    // and curves like a smile. It has its own path because only this line goes through
    // strokeOutline.
    smile.addCentredArc (248.0f, 250.0f, 140.0f, 140.0f, 0.0f, 0.62f * pi, 1.38f * pi, true);
    path.addPath (strokeOutline (smile, 40.0f));
    return evenOdd (path);
}

juce::Path newspaper()
{
    juce::Path path;
    path.addRoundedRectangle (72.0f, 32.0f, 504.0f, 448.0f, 44.0f);
    // Rounded on the left only and flush with the page at x = 72. It ends at 436, just where the
    // page's lower corner starts to curve, so no notch shows between them.
    path.addRoundedRectangle (0.0f, 120.0f, 72.0f, 316.0f, 28.0f, 28.0f, true, false, true, false);

    path.addRoundedRectangle (140.0f, 96.0f, 368.0f, 84.0f, 12.0f);
    path.addRoundedRectangle (140.0f, 220.0f, 160.0f, 132.0f, 12.0f);

    for (auto y : { 220.0f, 268.0f, 316.0f })
        path.addRoundedRectangle (336.0f, y, 172.0f, 32.0f, 12.0f);

    path.addRoundedRectangle (140.0f, 388.0f, 368.0f, 32.0f, 12.0f);
    return evenOdd (path);
}

// From here on the symbols are drawn within a 100 by 100 square, unlike the larger icons above.
juce::Path arrowUp()
{
    juce::Path path;
    path.addTriangle (50.0f, 20.0f, 88.0f, 78.0f, 12.0f, 78.0f);
    return path;
}

juce::Path arrowDown()
{
    juce::Path path;
    // The mirror image of arrowUp about y = 50: its 20 and 78 become 80 and 22.
    path.addTriangle (12.0f, 22.0f, 88.0f, 22.0f, 50.0f, 80.0f);
    return path;
}

juce::Path floppy()
{
    juce::Path path;
    path.startNewSubPath (18.0f, 10.0f);
    path.lineTo (72.0f, 10.0f);
    path.lineTo (90.0f, 28.0f);
    path.lineTo (90.0f, 82.0f);
    path.quadraticTo (90.0f, 90.0f, 82.0f, 90.0f);
    path.lineTo (18.0f, 90.0f);
    path.quadraticTo (10.0f, 90.0f, 10.0f, 82.0f);
    path.lineTo (10.0f, 18.0f);
    path.quadraticTo (10.0f, 10.0f, 18.0f, 10.0f);
    path.closeSubPath();

    // This and the next rectangle lie inside the outline and so become holes.
    path.addRoundedRectangle (26.0f, 18.0f, 40.0f, 22.0f, 3.0f);
    path.addRoundedRectangle (24.0f, 52.0f, 52.0f, 30.0f, 4.0f);
    return evenOdd (path);
}

juce::Path bin()
{
    juce::Path path;
    path.addRoundedRectangle (14.0f, 18.0f, 72.0f, 10.0f, 3.0f);
    // The handle stands on the lid at y = 18, with only its upper corners rounded, and must not
    // reach into it.
    path.addRoundedRectangle (38.0f, 8.0f, 24.0f, 10.0f, 3.0f, 3.0f, true, true, false, false);

    juce::Path can;
    can.startNewSubPath (20.0f, 34.0f);
    can.lineTo (80.0f, 34.0f);
    can.lineTo (75.0f, 86.0f);
    can.quadraticTo (74.0f, 92.0f, 68.0f, 92.0f);
    can.lineTo (32.0f, 92.0f);
    can.quadraticTo (26.0f, 92.0f, 25.0f, 86.0f);
    can.closeSubPath();
    path.addPath (can);

    // Three slots of 8 with gaps of 4 span 34 to 66, centred on 50.
    for (auto x : { 34.0f, 46.0f, 58.0f })
        path.addRoundedRectangle (x, 44.0f, 8.0f, 38.0f, 4.0f);

    return evenOdd (path);
}

juce::Path die()
{
    juce::Path path;
    path.addRoundedRectangle (10.0f, 10.0f, 80.0f, 80.0f, 16.0f);

    for (auto [x, y] : { std::pair { 30.0f, 30.0f }, std::pair { 70.0f, 30.0f }, std::pair { 50.0f, 50.0f }, std::pair { 30.0f, 70.0f }, std::pair { 70.0f, 70.0f } })
        addCircle (path, x, y, 8.0f);

    return evenOdd (path);
}

juce::Path bell()
{
    juce::Path path;
    path.startNewSubPath (18.0f, 74.0f);
    path.lineTo (24.0f, 66.0f);
    path.lineTo (24.0f, 46.0f);
    path.cubicTo (24.0f, 30.0f, 34.0f, 18.0f, 50.0f, 18.0f);
    path.cubicTo (66.0f, 18.0f, 76.0f, 30.0f, 76.0f, 46.0f);
    path.lineTo (76.0f, 66.0f);
    path.lineTo (82.0f, 74.0f);
    path.closeSubPath();
    // The knob reaches down to 21 and overlaps the dome, which starts at 18. The path therefore
    // keeps non-zero winding; even-odd would cut out the overlap.
    addCircle (path, 50.0f, 14.0f, 7.0f);
    path.addPieSegment (38.0f, 72.0f, 24.0f, 24.0f, 0.5f * pi, 1.5f * pi, 0.0f);
    return path;
}

juce::Path cog()
{
    return gearWheel (50.0f, 50.0f, 44.0f, 33.0f, 8, 14.0f, 0.0f);
}

juce::Path power()
{
    juce::Path ring;
    // Leaves about 79 degrees open at the top, from 320 round to 40, where the upright bar stands.
    ring.addCentredArc (50.0f, 54.0f, 32.0f, 32.0f, 0.0f, 0.22f * pi, 1.78f * pi, true);
    juce::Path path = strokeOutline (ring, 11.0f);
    path.addPath (strokeOutline (line (50.0f, 12.0f, 50.0f, 50.0f), 11.0f));
    return path;
}

juce::Path notes()
{
    juce::Path path;
    path.addEllipse (12.0f, 64.0f, 28.0f, 20.0f);
    path.addEllipse (58.0f, 56.0f, 28.0f, 20.0f);
    path.addRectangle (31.0f, 22.0f, 8.0f, 52.0f);
    path.addRectangle (77.0f, 14.0f, 8.0f, 52.0f);

    // The slanted beam overlaps the tops of both stems, and the stems overlap the note heads, so
    // this path too must keep the non-zero rule.
    juce::Path beam;
    beam.startNewSubPath (31.0f, 22.0f);
    beam.lineTo (85.0f, 12.0f);
    beam.lineTo (85.0f, 28.0f);
    beam.lineTo (31.0f, 38.0f);
    beam.closeSubPath();
    path.addPath (beam);
    return path;
}

juce::Path monoRing()
{
    juce::Path path;
    // The two radii leave a ring 11 wide.
    addCircle (path, 50.0f, 50.0f, 29.0f);
    addCircle (path, 50.0f, 50.0f, 18.0f);
    return evenOdd (path);
}

juce::Path stereoRings()
{
    // The centres are 28 apart with a radius of 25, so the rings cross. Stroking each one and
    // keeping non-zero winding fills the crossings, which even-odd would empty.
    juce::Path left, right;
    left.addCentredArc (36.0f, 50.0f, 25.0f, 25.0f, 0.0f, 0.0f, 2.0f * pi, true);
    right.addCentredArc (64.0f, 50.0f, 25.0f, 25.0f, 0.0f, 0.0f, 2.0f * pi, true);
    auto path = strokeOutline (left, 9.0f);
    path.addPath (strokeOutline (right, 9.0f));
    return path;
}

juce::Path sendArrow()
{
    juce::Path shaft, head;
    shaft.startNewSubPath (16.0f, 50.0f);
    // The shaft stops at 74, short of the head's point at 78, and the overlap of the two strokes
    // merges under the default winding.
    shaft.lineTo (74.0f, 50.0f);
    head.startNewSubPath (52.0f, 26.0f);
    head.lineTo (78.0f, 50.0f);
    head.lineTo (52.0f, 74.0f);
    auto path = strokeOutline (shaft, 11.0f);
    path.addPath (strokeOutline (head, 11.0f));
    return path;
}
} // namespace art::shapes
