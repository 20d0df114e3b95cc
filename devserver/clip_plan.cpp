/*
 * Turns a fixed table of rows into the list of clips to generate, shortened to the first rows or
 * forced to one length on request.
 */
#include "devserver/clip_plan.h"

namespace vesnor::devserver {

QList<ClipSpec> makeClipPlan(int count, int seconds)
{
    struct Row {
        const char* label;
        const char* pattern;
        int tone;
        int seconds;
        bool vertical;
        bool teaser;
    };
    // Row order matters, because a count keeps the rows from the top. The teasers stand last, so a
    // count of 1 to 8 leaves them out.
    static const Row rows[] = {
        {"样片一 · 彩条", "testsrc2", 440, 75, false, false},
        {"样片二 · 竖屏", "testsrc2", 554, 60, true, false},
        {"样片三 · 测试卡", "smptehdbars", 523, 90, false, false},
        {"样片四 · 渐变", "testsrc", 659, 66, false, false},
        {"样片五 · 竖屏", "smptebars", 698, 72, true, false},
        {"样片六 · 色板", "rgbtestsrc", 392, 84, false, false},
        {"样片七 · 彩条", "smptebars", 587, 72, false, false},
        {"样片八 · 图案", "testsrc2", 349, 80, false, false},
        {"竖屏预告 · 甲", "testsrc2", 784, 12, true, true},
        {"竖屏预告 · 乙", "smptebars", 880, 10, true, true},
    };
    const int total = int(std::size(rows));
    // Zero or a negative count means all ten rows, 3 means the first three, and 25 is held to ten
    // so the loop stays inside the table.
    const int wanted = count <= 0 ? total : std::min(count, total);
    QList<ClipSpec> plan;
    for (int i = 0; i < wanted; ++i) {
        ClipSpec clip;
        // Indexes start at 1, so the names run from clip1 to clip10.
        clip.index = i + 1;
        clip.label = QString::fromUtf8(rows[i].label);
        clip.pattern = QString::fromLatin1(rows[i].pattern);
        clip.toneHz = rows[i].tone;
        clip.seconds = seconds > 0 ? seconds : rows[i].seconds;
        clip.vertical = rows[i].vertical;
        clip.teaser = rows[i].teaser;
        plan.append(clip);
    }
    return plan;
}

} // namespace vesnor::devserver
