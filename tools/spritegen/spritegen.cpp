// Build-time painter of the sprite pictures.
//
//   spritegen build ASSET_DIR FONT_FILE OUT_FILE   paints every picture into one pixel file
//   spritegen sheet PIXEL_FILE FONT_FILE OUT_PNG   lays all pictures out on a contact sheet
//   spritegen preview ASSET_DIR FONT_FILE OUT_PNG N...   a sheet of a few, from their sources
//
// The pixel file holds, for every sprite of the catalogue in number order, width x height
// RGB triples, rows top-down. Pure black is transparent; every other colour is opaque.
// The recipe of each sprite is one line of ASSET_DIR/recipes.txt.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/sprite_catalogue.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    std::uint8_t* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const std::uint8_t* At(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    bool Opaque(int x, int y) const {
        const std::uint8_t* p = At(x, y);
        return p[0] | p[1] | p[2];
    }
};

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

const SpriteInfo& InfoOf(int number) {
    for (const SpriteInfo& info : kSpriteCatalogue)
        if (info.number == number) return info;
    Fail("no sprite " + std::to_string(number));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---------------------------------------------------------------------------------------
// From cairo coverage to sprite pixels.

// A pixel under half coverage shows the background; the rest is opaque in its own colour.
// An opaque pixel that would come out pure black is lifted to (1, 1, 1) so that it stays.
Picture FromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Picture pic(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t argb = row[x];
            const int a = argb >> 24;
            if (a < 128) continue;
            auto unmul = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
            std::uint8_t* p = pic.At(x, y);
            p[0] = unmul((argb >> 16) & 255);
            p[1] = unmul((argb >> 8) & 255);
            p[2] = unmul(argb & 255);
            if ((p[0] | p[1] | p[2]) == 0) p[0] = p[1] = p[2] = 1;
        }
    }
    return pic;
}

// Lettering: coverage becomes one of 15 greys from 104 to 255; thin coverage is dropped.
constexpr int kLetteringCut = 72;
std::uint8_t LetteringGrey(int coverage) {
    const int step =
        ((coverage - kLetteringCut) * 14 + (255 - kLetteringCut) / 2) / (255 - kLetteringCut);
    return static_cast<std::uint8_t>(104 + (151 * step + 7) / 14);
}

// Lays the coverage of an A8 surface onto a picture at (ox, oy): a pixel whose coverage the
// rule gives a grey for turns that grey, every other pixel keeps what is there.
template <typename GreyOf>
void StampCoverage(cairo_surface_t* a8, Picture& pic, int ox, int oy, GreyOf grey_of) {
    cairo_surface_flush(a8);
    const int w = cairo_image_surface_get_width(a8);
    const int h = cairo_image_surface_get_height(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    const unsigned char* data = cairo_image_surface_get_data(a8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = ox + x, py = oy + y;
            const std::optional<std::uint8_t> grey = grey_of(data[y * stride + x]);
            if (!grey || px < 0 || py < 0 || px >= pic.width || py >= pic.height) continue;
            std::uint8_t* p = pic.At(px, py);
            p[0] = p[1] = p[2] = *grey;
        }
}

// The lettering greys, from the cut up; below the cut the picture shows through.
void StampLettering(cairo_surface_t* a8, Picture& pic, int ox, int oy) {
    StampCoverage(a8, pic, ox, oy, [](int c) -> std::optional<std::uint8_t> {
        if (c < kLetteringCut) return std::nullopt;
        return LetteringGrey(c);
    });
}

// Hard-edged white lettering (the credits page): a pixel at least half covered is white
// (255, 255, 255), every other pixel keeps what is there.
void StampWhite(cairo_surface_t* a8, Picture& pic, int ox, int oy) {
    StampCoverage(a8, pic, ox, oy, [](int c) -> std::optional<std::uint8_t> {
        if (c < 128) return std::nullopt;
        return 255;
    });
}

using LetteringStamp = void (*)(cairo_surface_t*, Picture&, int, int);

// ---------------------------------------------------------------------------------------
// Lettering with the one hand-lettering face.

struct Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // cairo-ft caches faces by address, so this one lives for the whole run.
    cairo_font_face_t* cairo_face = nullptr;

    explicit Font(const std::string& path) {
        if (FT_Init_FreeType(&library) != 0) Fail("FreeType did not start");
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) Fail("cannot open font " + path);
        cairo_face = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
};

void UseFont(cairo_t* cr, const Font& font, double size) {
    cairo_set_font_face(cr, font.cairo_face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// The outline of a text at a large size, and its ink box.
struct TextPath {
    cairo_path_t* path = nullptr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// `tracking` widens the gap after every character (the game's texts are ASCII), and `apart`,
// when given (a value for each character), the gap after each character further.
// cairo drops glyphs that fall far outside the target, so the scratch target holds them all.
// `letters`, when given, receives each character's own outline, with the ink box of the whole.
TextPath OutlineOf(const Font& font, const std::string& text, double tracking = 0,
                   const std::vector<double>* apart = nullptr,
                   std::vector<TextPath>* letters = nullptr) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 4096, 256);
    cairo_t* cr = cairo_create(scratch);
    cairo_t* one_cr = cairo_create(scratch);
    UseFont(cr, font, 100);
    UseFont(one_cr, font, 100);
    double pen = 40;
    std::vector<cairo_path_t*> each;
    for (size_t i = 0; i < text.size(); ++i) {
        const char one[2] = {text[i], 0};
        cairo_move_to(cr, pen, 160);
        cairo_text_path(cr, one);
        if (letters != nullptr) {
            cairo_new_path(one_cr);
            cairo_move_to(one_cr, pen, 160);
            cairo_text_path(one_cr, one);
            each.push_back(cairo_copy_path(one_cr));
        }
        cairo_text_extents_t e;
        cairo_text_extents(cr, one, &e);
        pen += e.x_advance + tracking + (apart != nullptr ? (*apart)[i] : 0);
    }
    TextPath out;
    cairo_fill_extents(cr, &out.x0, &out.y0, &out.x1, &out.y1);
    out.path = cairo_copy_path(cr);
    for (cairo_path_t* path : each) {
        TextPath letter = out;
        letter.path = path;
        letters->push_back(letter);
    }
    cairo_destroy(one_cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return out;
}

// Stroke added around every outline, in pixels, so that small and large lettering keep
// one even weight: on the pages, and (a little heavier, since their strokes are shaped
// more finely) on the glyphs and words.
constexpr double kLetteringWeight = 0.55;
constexpr double kSpriteWeight = 0.8;

// The outlines are made at size 100 with their baseline at y = 160 (OutlineOf); a capital
// stands about 82 units tall there, and the face's main strokes are about 11 units thick.
constexpr double kBaseline = 160;
constexpr double kCapUnits = 82;
constexpr double kStemUnits = 11;

// Every glyph shares one cap height and so one stroke weight: the ink of a capital or a
// digit, grown by the weight, stands this tall.
constexpr double kGlyphCap = 15;

// Where an outline lands in its sprite. Across: x' = left + (x - x0) * sx. Down: y' = top +
// (y - y0) * sy above `split` and, for a glyph with a tail, a longer scale below it, so the
// tail reaches the bottom of the taller box while the rest keeps the cap height. A face
// widened across (sx > sy) has its upright strokes thinned back by `thin` pixels on each side,
// and is set back upright by `upright` pixels per unit of height so that it keeps the face's
// own slant instead of leaning further the more it is widened.
struct LetteringLayout {
    double left = 0, top = 0, sx = 1, sy = 1;
    double split = 1e9, tail_sy = 0;
    double thin = 0, upright = 0;
    double fill_right = 0;
    double loop_left = -1, sweep_to = -1;
    bool tail_whole = false;
};

// The face leans about this far across per unit up.
constexpr double kSlant = 0.25;

// Where outline point (x, y) lands in the sprite, in pixels.
void MapPoint(const TextPath& t, const LetteringLayout& l, double& x, double& y) {
    x = l.left + (x - t.x0) * l.sx - (kBaseline - y) * l.upright;
    y = y <= l.split ? l.top + (y - t.y0) * l.sy
                     : l.top + (l.split - t.y0) * l.sy + (y - l.split) * l.tail_sy;
}

// The outline laid out by `l` as a path of the context, scaled by `fine`.
void AppendMapped(cairo_t* cr, const TextPath& t, const LetteringLayout& l, double fine) {
    cairo_new_path(cr);
    cairo_append_path(cr, t.path);
    cairo_path_t* mapped = cairo_copy_path(cr);
    for (int i = 0; i < mapped->num_data; i += mapped->data[i].header.length)
        for (int j = 1; j < mapped->data[i].header.length; ++j) {
            double& x = mapped->data[i + j].point.x;
            double& y = mapped->data[i + j].point.y;
            MapPoint(t, l, x, y);
            x *= fine;
            y *= fine;
        }
    cairo_new_path(cr);
    cairo_append_path(cr, mapped);
    cairo_path_destroy(mapped);
}

// The subpixels per pixel each way at which lettering is shaped before it is averaged down.
constexpr int kFine = 8;

// A square of subpixels, set where ink is.
struct FineMask {
    int w = 0, h = 0;
    std::vector<std::uint8_t> on;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
};

FineMask FineFromSurface(cairo_surface_t* a8) {
    cairo_surface_flush(a8);
    FineMask m;
    m.w = cairo_image_surface_get_width(a8);
    m.h = cairo_image_surface_get_height(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    const unsigned char* data = cairo_image_surface_get_data(a8);
    m.on.resize(static_cast<size_t>(m.w) * m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) m.on[y * m.w + x] = data[y * stride + x] >= 128;
    return m;
}

// Thins (r > 0) or thickens (r < 0) every upright stroke by |r| subpixels on each side.
FineMask Across(const FineMask& m, int r) {
    if (r == 0) return m;
    FineMask out = m;
    const int k = std::abs(r);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            bool all = true, any = false;
            for (int d = -k; d <= k; ++d) {
                const bool b = m.At(x + d, y);
                all = all && b;
                any = any || b;
            }
            out.on[y * m.w + x] = r > 0 ? all : any;
        }
    return out;
}

// Grows the ink by a disc of radius r subpixels: the even weight of every stroke. Row by row
// of the disc, a subpixel takes ink when the row that far away holds ink within the disc's
// half-width there (counted from each row's running sums).
FineMask Grown(const FineMask& m, double r) {
    FineMask out = m;
    const int k = static_cast<int>(std::ceil(r));
    const int w = m.w;
    std::vector<int> before(static_cast<size_t>(w + 1) * m.h, 0);  // ink left of x, per row
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < w; ++x)
            before[y * (w + 1) + x + 1] = before[y * (w + 1) + x] + m.on[y * w + x];
    for (int dy = -k; dy <= k; ++dy) {
        if (dy * dy > r * r) continue;
        int reach = 0;
        while (reach < k && (reach + 1) * (reach + 1) + dy * dy <= r * r) ++reach;
        for (int y = std::max(0, -dy); y < std::min(m.h, m.h - dy); ++y) {
            const int* row = &before[(y + dy) * (w + 1)];
            for (int x = 0; x < w; ++x) {
                if (out.on[y * w + x]) continue;
                const int a = std::max(0, x - reach), b = std::min(w - 1, x + reach);
                if (row[b + 1] > row[a]) out.on[y * w + x] = 1;
            }
        }
    }
    return out;
}

// The columns [first, last] of a mask that hold ink; first > last when there is none.
void InkColumns(const FineMask& m, int& first, int& last) {
    first = m.w, last = -1;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.on[y * m.w + x]) first = std::min(first, x), last = std::max(last, x);
}

// Widens the ink until its right edge reaches column `right` the way a letterer would draw a
// wider letter: not by stretching it, which fattens the upright strokes and starves the rest,
// but by lengthening what runs across. Each step finds the path from top to bottom (one
// subpixel aside per row at most) that crosses the least ink, so it runs through counters and
// gaps and cuts bars and the tops and bottoms of bowls rather than stems, and repeats that
// path's subpixel a few times in each row, pushing everything right of it further right: bars
// grow longer, bowls wider, stems keep their weight. A path may pass beside the ink only at a
// price, so that it widens the letter rather than its margin, and it avoids the columns an
// earlier step added, so that the width is shared out along the letter.
FineMask WidenedAcross(const FineMask& m, int right, double grown, int tail_from) {
    int first = 0, last = 0;
    InkColumns(m, first, last);
    int extra = right - last;
    if (last < first || extra <= 0) return m;
    constexpr int kStep = 10;          // subpixels added by one path
    constexpr double kBeside = 0.8;    // price of a subpixel beside the ink, per row
    constexpr double kNever = 1e4;     // price of a way the path must not take
    constexpr double kRepeated = 2.5;  // price of a subpixel an earlier path added
    FineMask out = m;
    // Ink as it will stand once grown to its weight, so a gap that the weight closes is no
    // way through; widened along with the ink.
    FineMask ink = Grown(out, grown);
    std::vector<std::uint8_t> added(out.on.size(), 0);
    while (extra > 0) {
        const int step = std::min(kStep, extra);
        const int w = out.w, h = out.h;
        InkColumns(out, first, last);
        // Each row's ink span.
        std::vector<int> row_first(h, w), row_last(h, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (ink.on[y * w + x])
                    row_first[y] = std::min(row_first[y], x),
                    row_last[y] = std::max(row_last[y], x);
        const double mid = (first + last) / 2.0;
        auto price = [&](int x, int y) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // A tail is moved whole, never cut: the path passes to its left.
            if (y >= tail_from) return x < row_first[y] ? 0.0 : kNever;
            double p = ink.on[i]           ? 1.0
                       : x > row_last[y]   ? kBeside
                       : x >= row_first[y] ? 0.0
                       : tail_from < h     ? kNever  // above a tail the letter widens
                                           : kBeside;
            if (added[i]) p += kRepeated;
            return p + 1e-4 * std::abs(x - mid);  // ties go to the middle
        };
        // The path stays between the ink's first and last columns (or left of a tail).
        const int lo = tail_from < h ? 0 : first + 1, hi = last - 1;
        if (hi < lo) break;
        const int span = hi - lo + 1;
        std::vector<double> cost(static_cast<size_t>(span) * h);
        std::vector<int> from(static_cast<size_t>(span) * h, 0);
        for (int x = 0; x < span; ++x) cost[x] = price(lo + x, 0);
        for (int y = 1; y < h; ++y)
            for (int x = 0; x < span; ++x) {
                // A step aside pays for the corner it cuts, so that no path slips
                // between the subpixels of a thin slanted stroke.
                auto via = [&](int px) {
                    double c = cost[(y - 1) * span + px];
                    if (px != x)
                        c += std::max(ink.At(lo + x, y - 1), ink.At(lo + px, y)) ? 1.0 : 0.0;
                    return c;
                };
                int best = x;
                for (int d = -1; d <= 1; ++d) {
                    const int px = x + d;
                    if (px < 0 || px >= span) continue;
                    if (via(px) < via(best)) best = px;
                }
                from[y * span + x] = best;
                cost[y * span + x] = via(best) + price(lo + x, y);
            }
        int at = 0;
        for (int x = 1; x < span; ++x)
            if (cost[(h - 1) * span + x] < cost[(h - 1) * span + at]) at = x;
        for (int y = h - 1; y >= 0; --y) {
            const int sx = lo + at;
            std::uint8_t* row = &out.on[static_cast<size_t>(y) * w];
            std::uint8_t* row_ink = &ink.on[static_cast<size_t>(y) * w];
            std::uint8_t* row_added = &added[static_cast<size_t>(y) * w];
            // Where the path crosses a gap that the weight closes, the added subpixels are
            // ink, or the gap would open.
            const std::uint8_t fill = row_ink[sx];
            // Shift right of the path by `step`, repeating the path's subpixel.
            for (int x = w - 1; x > sx + step; --x) {
                row[x] = row[x - step];
                row_ink[x] = row_ink[x - step];
                row_added[x] = row_added[x - step];
            }
            for (int x = sx + 1; x <= std::min(w - 1, sx + step); ++x) {
                row[x] = row_ink[x] = fill;
                row_added[x] = 1;
            }
            at = from[y * span + at];
        }
        extra -= step;
    }
    return out;
}

// Moves every row from `from` down `dx(y)` subpixels across (left where negative).
template <typename Shift>
FineMask RowsShifted(const FineMask& m, int from, Shift dx) {
    FineMask out = m;
    for (int y = std::max(0, from); y < m.h; ++y) {
        const int d = dx(y);
        for (int x = 0; x < m.w; ++x) out.on[y * m.w + x] = m.At(x - d, y);
    }
    return out;
}

// The leftmost ink of rows [from, to), or m.w when they hold none.
int LeftmostInk(const FineMask& m, int from, int to) {
    int left = m.w;
    for (int y = std::max(0, from); y < std::min(to, m.h); ++y)
        for (int x = 0; x < left; ++x)
            if (m.on[y * m.w + x]) left = x;
    return left;
}

// Sweeps a tail further left the lower it hangs, in a curve that leaves its top where it
// is, until its leftmost ink stands at column `to`.
FineMask TailSwept(const FineMask& m, int from, int to) {
    int bottom = from;
    for (int y = from; y < m.h; ++y)
        if (LeftmostInk(m, y, y + 1) < m.w) bottom = y;
    if (bottom <= from) return m;
    auto swept = [&](int reach) {
        return RowsShifted(m, from, [&](int y) {
            const double f = std::min(1.0, (y - from) / static_cast<double>(bottom - from));
            return -static_cast<int>(std::lround(reach * f * f));
        });
    };
    int lo = 0, hi = m.w;  // the reach that brings the tail's leftmost ink to `to`
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (LeftmostInk(swept(mid), from, m.h) > to)
            lo = mid + 1;
        else
            hi = mid;
    }
    return swept(lo);
}

// Lettering ink at its final weight as a picture (defined after its users).
Picture Finished(FineMask m, int w, int h);

// The ink of outline `t` laid out by `layout` on a w x h sprite's subpixels, thinned or
// thickened across by `layout.thin`.
FineMask FineInk(cairo_t* cr, const TextPath& t, const LetteringLayout& layout) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    AppendMapped(cr, t, layout, kFine);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    return Across(FineFromSurface(cairo_get_target(cr)),
                  static_cast<int>(std::lround(layout.thin * kFine)));
}

// The lettering of outline `t` laid out by `layout` into a w x h picture, widened across to
// `layout.fill_right` when that is set. `extra`, when given, draws more strokes (in pixels,
// at the final weight less the grown edge) after the thinning and widening, such as a tail
// that the face lacks.
Picture LaidOut(const TextPath& t, const LetteringLayout& layout, int w, int h,
                void (*extra)(cairo_t*, int, int, const LetteringLayout&) = nullptr) {
    cairo_surface_t* fine = cairo_image_surface_create(CAIRO_FORMAT_A8, w * kFine, h * kFine);
    cairo_t* cr = cairo_create(fine);
    FineMask m = FineInk(cr, t, layout);
    const int tail_from = layout.split < 1e8
                              ? static_cast<int>(std::lround(
                                    (layout.top + (layout.split - t.y0) * layout.sy) * kFine))
                              : m.h;
    if (layout.loop_left >= 0) {
        // The glyph moved across so that what stands above its tail begins at loop_left.
        const int d =
            static_cast<int>(std::lround(layout.loop_left * kFine)) - LeftmostInk(m, 0, tail_from);
        m = RowsShifted(m, 0, [d](int) { return d; });
    }
    if (layout.fill_right > 0)
        m = WidenedAcross(m, static_cast<int>(std::lround(layout.fill_right * kFine)) - 1,
                          kSpriteWeight / 2 * kFine, layout.tail_whole ? tail_from : m.h);
    if (layout.sweep_to >= 0)
        m = TailSwept(m, tail_from, static_cast<int>(std::lround(layout.sweep_to * kFine)));
    if (extra != nullptr) {
        // The extra strokes go onto the thinned ink.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_scale(cr, kFine, kFine);
        extra(cr, w, h, layout);
        const FineMask more = FineFromSurface(fine);
        for (size_t i = 0; i < m.on.size(); ++i) m.on[i] = m.on[i] | more.on[i];
    }
    cairo_destroy(cr);
    cairo_surface_destroy(fine);
    return Finished(m, w, h);
}

// Lettering ink, at its final weight, as a w x h picture in the lettering's greys.
Picture Finished(FineMask m, int w, int h) {
    m = Grown(m, kSpriteWeight / 2 * kFine);
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(a8);
    unsigned char* data = cairo_image_surface_get_data(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            for (int fy = 0; fy < kFine; ++fy)
                for (int fx = 0; fx < kFine; ++fx)
                    count += m.on[(y * kFine + fy) * m.w + x * kFine + fx];
            data[y * stride + x] = static_cast<unsigned char>((count * 255 + 32) / (kFine * kFine));
        }
    cairo_surface_mark_dirty(a8);
    Picture pic(w, h);
    StampLettering(a8, pic, 0, 0);
    cairo_surface_destroy(a8);
    return pic;
}

// Pixels of edge that the grown weight adds beyond a layout's ink, plus a hair of margin.
constexpr double kEdge = kSpriteWeight / 2 + 0.1;

// The across scale, thinning and setting upright that make the ink of an outline span
// `width` pixels from `left` once its upright strokes are thinned back to the weight they
// have at the down scale sy.
void FitAcross(const TextPath& t, double left, double width, LetteringLayout& l) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    l.sx = width / (t.x1 - t.x0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int round = 0; round < 8; ++round) {
        l.thin = kStemUnits * (l.sx - l.sy) / 2;
        l.upright = (l.sx - l.sy) * kSlant;
        l.left = 0;
        AppendMapped(cr, t, l, 1);
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        l.sx *= (width + kStemUnits * (l.sx - l.sy)) / (x1 - x0);
    }
    l.thin = kStemUnits * (l.sx - l.sy) / 2;
    l.upright = (l.sx - l.sy) * kSlant;
    l.left = 0;
    AppendMapped(cr, t, l, 1);
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    l.left = left - x0 - l.thin;
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
}

// The script G has no tail of its own: one is drawn down from its upright stroke on the
// right and hooked back to the left, as a hand would letter it.
void GTail(cairo_t* cr, int w, int h, const LetteringLayout& l) {
    const double bottom = h - kEdge - 0.4, stem = kStemUnits * l.sy;
    const double right = w * 0.74, start = l.top + kCapUnits * 0.62 * l.sy;
    cairo_set_line_width(cr, stem * 0.95);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, right, start);
    cairo_curve_to(cr, right - 0.3, bottom - 1, right - 1.5, bottom, right - 5, bottom - 0.3);
    cairo_stroke(cr);
}

// The lowest grey that reads as the stroke's white core rather than its soft edge.
constexpr int kCoreGrey = 200;
// The fewest pixels of a counter: fewer make a pinhole.
constexpr int kLeastCounter = 4;

// The counters of lettering (the transparent pixels its ink walls in, kLeastCounter pixels
// or more, so that a pinhole where two strokes nearly meet is left alone) walled in by its
// white core too, not only by its soft edge: where a thin join leaves the way out all
// grey, the fewest (and of those the brightest) grey pixels across it turn white, so the bowl
// stays closed on a ground as light as the edge. Found as the least cut between the counters
// and the outside through the grey pixels (max-flow, each pixel split into an in and an out
// node); transparent pixels cannot be cut, white ones already wall.
void CountersWalledWhite(Picture& pic) {
    const int w = pic.width, h = pic.height, n = w * h;
    auto opaque = [&](int i) { return pic.Opaque(i % w, i / w); };
    auto neighbours = [&](int i, auto visit) {
        const int x = i % w, y = i / w;
        if (x > 0) visit(i - 1);
        if (x + 1 < w) visit(i + 1);
        if (y > 0) visit(i - w);
        if (y + 1 < h) visit(i + w);
    };
    // The outside: transparent pixels reached from the box's edge through transparent ones.
    std::vector<std::uint8_t> outside(n, 0);
    std::vector<int> todo;
    for (int i = 0; i < n; ++i) {
        const int x = i % w, y = i / w;
        if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !opaque(i)) {
            outside[i] = 1;
            todo.push_back(i);
        }
    }
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        neighbours(i, [&](int j) {
            if (!outside[j] && !opaque(j)) outside[j] = 1, todo.push_back(j);
        });
    }
    // Each counter in turn, flooded; those of kLeastCounter pixels or more feed the flow.
    std::vector<std::uint8_t> counter(n, 0), seen(n, 0);
    bool counters = false;
    for (int i = 0; i < n; ++i) {
        if (opaque(i) || outside[i] || seen[i]) continue;
        std::vector<int> one{i};
        seen[i] = 1;
        for (size_t k = 0; k < one.size(); ++k)
            neighbours(one[k], [&](int j) {
                if (!opaque(j) && !seen[j]) seen[j] = 1, one.push_back(j);
            });
        if (static_cast<int>(one.size()) < kLeastCounter) continue;
        for (int j : one) counter[j] = 1;
        counters = true;
    }
    if (!counters) return;
    // The flow network: node 2i is pixel i's in side, 2i + 1 its out side; then the source
    // (every counter pixel) and the sink (every outside pixel).
    constexpr int kEndless = 1 << 30;
    const int source = 2 * n, sink = 2 * n + 1;
    struct Edge {
        int to, left;
    };
    std::vector<Edge> edges;
    std::vector<std::vector<int>> out_of(2 * n + 2);
    auto link = [&](int from, int to, int capacity) {
        out_of[from].push_back(static_cast<int>(edges.size()));
        edges.push_back({to, capacity});
        out_of[to].push_back(static_cast<int>(edges.size()));
        edges.push_back({from, 0});
    };
    for (int i = 0; i < n; ++i) {
        const int grey = pic.At(i % w, i / w)[0];
        if (opaque(i) && grey >= kCoreGrey) continue;  // a wall already
        link(2 * i, 2 * i + 1, opaque(i) ? 1000 + 255 - grey : kEndless);
        neighbours(i, [&](int j) { link(2 * i + 1, 2 * j, kEndless); });
        if (outside[i]) link(2 * i + 1, sink, kEndless);
        if (counter[i]) link(source, 2 * i, kEndless);
    }
    std::vector<int> via(2 * n + 2);
    auto reach = [&] {
        std::fill(via.begin(), via.end(), -1);
        std::vector<int> queue{source};
        via[source] = -2;
        for (size_t k = 0; k < queue.size(); ++k)
            for (int e : out_of[queue[k]])
                if (edges[e].left > 0 && via[edges[e].to] == -1) {
                    via[edges[e].to] = e;
                    queue.push_back(edges[e].to);
                }
        return via[sink] != -1;
    };
    while (reach()) {
        int pushed = kEndless;
        for (int v = sink; v != source; v = edges[via[v] ^ 1].to)
            pushed = std::min(pushed, edges[via[v]].left);
        for (int v = sink; v != source; v = edges[via[v] ^ 1].to) {
            edges[via[v]].left -= pushed;
            edges[via[v] ^ 1].left += pushed;
        }
    }
    // The cut: grey pixels whose in side the source still reaches and whose out side it
    // does not (a white pixel has no out side).
    for (int i = 0; i < n; ++i) {
        std::uint8_t* p = pic.At(i % w, i / w);
        if (opaque(i) && p[0] < kCoreGrey && via[2 * i] != -1 && via[2 * i + 1] == -1)
            p[0] = p[1] = p[2] = 255;
    }
}

// A glyph: one cap height for all; its width filled; 7, 9, G, J and Y with tails that reach
// lower than the other glyphs, to the bottom of their taller boxes.
Picture GlyphSprite(const Font& font, char glyph, int w, int h, double box_w, double box_h) {
    TextPath t = OutlineOf(font, std::string(1, glyph));
    const double bw = box_w > 0 ? box_w : w, bh = box_h > 0 ? box_h : h;
    const bool tail = glyph == '7' || glyph == '9' || glyph == 'G' || glyph == 'J' || glyph == 'Y';
    LetteringLayout l;
    l.left = kEdge;
    const double cap = kGlyphCap - 2 * kEdge;
    const double ink = t.y1 - t.y0;
    l.sy = std::min(cap / kCapUnits, (bh - 2 * kEdge) / ink);
    void (*extra)(cairo_t*, int, int, const LetteringLayout&) = nullptr;
    if (tail) {
        l.top = kEdge;
        // Where the tail begins, as a share of the cap down from the top of the ink.
        const double from = glyph == 'Y' ? 0.55 : glyph == '7' ? 0.45 : glyph == '9' ? 0.62 : 0.7;
        if (glyph == 'G') {
            l.sy = cap / ink;
            extra = GTail;
        } else {
            l.split = t.y0 + (kBaseline - t.y0) * from;
            l.tail_sy = (bh - kEdge - (l.top + (l.split - t.y0) * l.sy)) / (t.y1 - l.split);
        }
    } else {
        l.top = std::max(kEdge, (bh - ink * l.sy) / 2);
    }
    // At the face's own proportions where the box is wider, widened by lengthening what
    // runs across; narrowed where it is not.
    l.sx = l.sy;
    // The screens set digits 17 pixels apart and the 9 four pixels left of its slot, so the
    // 5 and the 7 keep off their last column and the 7 off its first, and the 9's loop
    // stands right of its first five columns with only its tail sweeping to the left.
    double left = 0, right = bw;
    if (glyph == '5') right = bw - 1;
    if (glyph == '7') left = 1, right = bw - 1, l.sweep_to = left + kEdge;
    if (glyph == '9') l.loop_left = 5 + kEdge, l.sweep_to = kEdge;
    // These widen above their tails and carry the tails along whole.
    l.tail_whole = glyph == '7' || glyph == '9' || glyph == 'Y';
    if ((t.x1 - t.x0) * l.sx <= right - left - 2 * kEdge) {
        // Leaning strokes take a wider letter as the hand would draw it: leaning further.
        const bool leaning = std::string("AKMNVWXYZ").find(glyph) != std::string::npos;
        const double ratio = (right - left - 2 * kEdge) / ((t.x1 - t.x0) * l.sx);
        if (leaning) l.sx *= std::min(ratio, 1.6);
        // The 5's bowl widens with its bar rather than leaving it all to the bar.
        if (glyph == '5') l.sx *= std::min(ratio, 1.25);
        l.left = left + kEdge;
        l.fill_right = right - kEdge;
    } else {
        FitAcross(t, kEdge, bw - 2 * kEdge, l);
    }
    Picture pic = LaidOut(t, l, w, h, extra);
    CountersWalledWhite(pic);
    cairo_path_destroy(t.path);
    return pic;
}

// The one spacing of every lettered word: the face's own advances and a little air, which
// capitals set in a row want.
constexpr double kWordTracking = 4;

// The 8-connected pieces of a picture's opaque pixels.
int InkPieces(const Picture& pic) {
    const int w = pic.width, h = pic.height;
    std::vector<std::uint8_t> seen(static_cast<size_t>(w) * h, 0);
    int pieces = 0;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || !pic.Opaque(start % w, start / w)) continue;
        ++pieces;
        std::vector<int> todo{start};
        seen[start] = 1;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % w + dx, y = at / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || !pic.Opaque(x, y))
                        continue;
                    seen[y * w + x] = 1;
                    todo.push_back(y * w + x);
                }
        }
    }
    return pieces;
}

// Whether two letters laid out by `l` into a sprite h pixels high touch: their ink together
// makes fewer pieces than apart. They are laid out in a strip just wide enough for the two,
// moved across by whole pixels so that their pixels come out as in the word.
bool LettersTouch(const TextPath& a, const TextPath& b, const LetteringLayout& l, int h) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_append_path(cr, a.path);
    cairo_append_path(cr, b.path);
    TextPath both = a;
    both.path = cairo_copy_path(cr);
    AppendMapped(cr, both, l, 1);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    const int from = static_cast<int>(std::floor(x0)) - 2;
    const int w = static_cast<int>(std::ceil(x1)) - from + 3;
    LetteringLayout strip = l;
    strip.left -= from;
    const bool touch = InkPieces(LaidOut(both, strip, w, h)) <
                       InkPieces(LaidOut(a, strip, w, h)) + InkPieces(LaidOut(b, strip, w, h));
    cairo_path_destroy(both.path);
    return touch;
}

// Two capitals that the face's own advance lets touch are moved apart by this many units (at
// size 100; a fifth of a pixel or so at the words' sizes) at a time until they part.
constexpr double kApartStep = 1;
constexpr int kApartRounds = 16;

bool Capital(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Where a word stands across its box when the box is wider than the word.
enum class Placement { kLeft, kCentre, kRight };

// A word in its box: as tall as the box less `inset` (or its first `box_w` x `box_h`
// pixels), at the face's own proportions and spacing, placed across the box as its screen
// needs it: at the left edge, in the middle or at the right edge. A box narrower than the
// word narrows it. Where two capitals side by side would touch, the later ones move right
// until they part, as a letterer spaces them; the lower case keeps the face's joins.
Picture LetteringSprite(const Font& font, const std::string& text, int w, int h, double inset,
                        double box_w = 0, double box_h = 0, Placement at = Placement::kLeft) {
    if (text.size() == 1) return GlyphSprite(font, text[0], w, h, box_w, box_h);
    const double bw = (box_w > 0 ? box_w : w) - 2 * inset;
    const double bh = (box_h > 0 ? box_h : h) - 2 * inset;
    std::vector<double> apart(text.size(), 0);
    for (int round = 0;; ++round) {
        std::vector<TextPath> letters;
        TextPath t = OutlineOf(font, text, kWordTracking, &apart, &letters);
        LetteringLayout l;
        l.top = inset + kEdge;
        l.sy = (bh - 2 * kEdge) / (t.y1 - t.y0);
        l.sx = l.sy;
        const double room = bw - 2 * kEdge - (t.x1 - t.x0) * l.sy;
        if (room >= 0) {
            const double shift = at == Placement::kLeft     ? 0
                                 : at == Placement::kCentre ? std::round(room / 2)
                                                            : std::floor(room);
            l.left = inset + kEdge + shift;
        } else {
            FitAcross(t, inset + kEdge, bw - 2 * kEdge, l);
        }
        bool moved = false;
        for (size_t i = 0; round < kApartRounds && i + 1 < text.size(); ++i)
            if (Capital(text[i]) && Capital(text[i + 1]) &&
                LettersTouch(letters[i], letters[i + 1], l, h)) {
                apart[i] += kApartStep;
                moved = true;
            }
        for (TextPath& letter : letters) cairo_path_destroy(letter.path);
        if (!moved) {
            Picture pic = LaidOut(t, l, w, h);
            CountersWalledWhite(pic);
            cairo_path_destroy(t.path);
            return pic;
        }
        cairo_path_destroy(t.path);
    }
}

// Lettering at a font size with its baseline at (x, y), for the full-screen pages.
void LetteringAt(const Font& font, Picture& pic, double x, double y, double size,
                 const std::string& text, LetteringStamp stamp = StampLettering) {
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, pic.width, pic.height);
    cairo_t* cr = cairo_create(a8);
    UseFont(cr, font, size);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, kLetteringWeight * std::max(1.0, size / 22));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_destroy(cr);
    stamp(a8, pic, 0, 0);
    cairo_surface_destroy(a8);
}

double TextAdvance(const Font& font, double size, const std::string& text) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    UseFont(cr, font, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return e.x_advance;
}

// ---------------------------------------------------------------------------------------
// SVG pictures.

// `<?include NAME?>` pulls in a shared fragment (the ghosts' one body, common gradients).
std::string ExpandIncludes(const std::string& dir, std::string text) {
    for (int guard = 0; guard < 16; ++guard) {
        const size_t at = text.find("<?include ");
        if (at == std::string::npos) return text;
        const size_t end = text.find("?>", at);
        if (end == std::string::npos) Fail("open include");
        const std::string name = text.substr(at + 10, end - at - 10);
        text.replace(at, end + 2 - at, ReadText(dir + "/" + name.substr(0, name.find(' '))));
    }
    Fail("includes nest too deep");
}

Picture SvgSprite(const std::string& dir, const std::string& file, int w, int h) {
    const std::string text = ExpandIncludes(dir, ReadText(dir + "/" + file));
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()),
                                                   text.size(), &error);
    if (handle == nullptr) Fail(file + ": " + (error ? error->message : "bad SVG"));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error))
        Fail(file + ": " + (error ? error->message : "cannot render"));
    cairo_destroy(cr);
    Picture pic = FromSurface(surface);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return pic;
}

// ---------------------------------------------------------------------------------------
// Key caps, in one style for the sound-key hint and the rules page.

void KeyArrow(cairo_t* cr, double cx, double cy, double s, const std::string& dir) {
    // An arrow pointing up, turned to its direction.
    const double turn = dir == "up"      ? 0
                        : dir == "right" ? M_PI / 2
                        : dir == "down"  ? M_PI
                                         : -M_PI / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    cairo_move_to(cr, 0, -s);
    cairo_line_to(cr, s * 0.85, 0);
    cairo_line_to(cr, s * 0.3, 0);
    cairo_line_to(cr, s * 0.3, s);
    cairo_line_to(cr, -s * 0.3, s);
    cairo_line_to(cr, -s * 0.3, 0);
    cairo_line_to(cr, -s * 0.85, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_fill(cr);
}

Picture KeyCap(const Font& font, int w, int h, const std::string& label) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    auto rounded = [cr](double x, double y, double rw, double rh, double r) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + rw - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + rw - r, y + rh - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + rh - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
        cairo_close_path(cr);
    };
    // Body and its shaded skirt.
    rounded(0.5, 0.5, w - 1, h - 1, 5);
    cairo_set_source_rgb(cr, 0.42, 0.43, 0.48);
    cairo_fill(cr);
    rounded(1.5, 1.5, w - 3, h - 3, 4);
    cairo_set_source_rgb(cr, 0.66, 0.67, 0.71);
    cairo_fill(cr);
    // The top face, lit from the top left.
    const double top_h = h - 7;
    rounded(3.5, 2.5, w - 7, top_h, 3);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 2, w * 0.4, top_h);
    cairo_pattern_add_color_stop_rgb(light, 0, 0.97, 0.97, 0.98);
    cairo_pattern_add_color_stop_rgb(light, 1, 0.80, 0.81, 0.84);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    cairo_set_source_rgb(cr, 0.17, 0.18, 0.24);
    const double cx = w / 2.0, cy = 2.5 + top_h / 2;
    if (label == "up" || label == "down" || label == "left" || label == "right") {
        KeyArrow(cr, cx, cy, std::min(w, h) * 0.24, label);
    } else {
        const double size = label.size() == 1 ? top_h * 0.72 : top_h * 0.62;
        TextPath t = OutlineOf(font, label);
        const double scale = std::min(size / 100, (w - 10) / (t.x1 - t.x0));
        const double tw = (t.x1 - t.x0) * scale, th = (t.y1 - t.y0) * scale;
        cairo_save(cr);
        cairo_translate(cr, cx - tw / 2, cy - th / 2);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -t.x0, -t.y0);
        cairo_new_path(cr);
        cairo_append_path(cr, t.path);
        cairo_restore(cr);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        cairo_path_destroy(t.path);
    }
    cairo_destroy(cr);
    Picture pic = FromSurface(surface);
    cairo_surface_destroy(surface);
    return pic;
}

// ---------------------------------------------------------------------------------------
// Pictures computed from others.

Picture Mirrored(const Picture& src, int x0, int y0, int w, int h, int out_w, int out_h) {
    Picture pic(out_w, out_h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* s = src.At(x0 + x, y0 + y);
            std::copy(s, s + 3, pic.At(w - 1 - x, y));
        }
    return pic;
}

// The down bolt turned; the result sits in the top-left corner of an out_w x out_h sprite.
Picture Turned180(const Picture& src, int out_w, int out_h) {
    Picture pic(out_w, out_h);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const std::uint8_t* s = src.At(x, y);
            std::copy(s, s + 3, pic.At(src.width - 1 - x, src.height - 1 - y));
        }
    return pic;
}

// Counter-clockwise quarter turn: what pointed down points right.
Picture TurnedLeft(const Picture& src, int out_w, int out_h) {
    Picture pic(out_w, out_h);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const std::uint8_t* s = src.At(x, y);
            std::copy(s, s + 3, pic.At(y, src.width - 1 - x));
        }
    return pic;
}

void Stamp(Picture& dst, const Picture& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int px = ox + x, py = oy + y;
            if (!src.Opaque(x, y) || px < 0 || py < 0 || px >= dst.width || py >= dst.height)
                continue;
            const std::uint8_t* s = src.At(x, y);
            std::copy(s, s + 3, dst.At(px, py));
        }
}

// ---------------------------------------------------------------------------------------
// Recipes.

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) Fail("open quote in: " + line);
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const size_t end = line.find_first_of(" \t", i);
            words.push_back(line.substr(i, end == std::string::npos ? end : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return words;
}

std::vector<std::vector<std::string>> ReadLines(const std::string& path) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos && line.find('"') > hash) line.resize(hash);
        std::vector<std::string> words = Words(line);
        if (!words.empty()) lines.push_back(words);
    }
    return lines;
}

class Painter {
  public:
    Painter(std::string dir, const Font& font) : dir_(std::move(dir)), font_(font) {
        for (const auto& words : ReadLines(dir_ + "/recipes.txt"))
            recipes_[std::stoi(words.at(0))] = words;
    }

    const Picture& Get(int number) {
        auto found = done_.find(number);
        if (found != done_.end()) return found->second;
        auto recipe = recipes_.find(number);
        if (recipe == recipes_.end()) Fail("no recipe for sprite " + std::to_string(number));
        Picture pic = Paint(InfoOf(number), recipe->second);
        if (pic.width != InfoOf(number).width || pic.height != InfoOf(number).height)
            Fail("sprite " + std::to_string(number) + " painted at the wrong size");
        return done_[number] = std::move(pic);
    }

  private:
    Picture Paint(const SpriteInfo& info, const std::vector<std::string>& r) {
        const std::string& kind = r.at(1);
        const int w = info.width, h = info.height;
        auto num = [&](size_t i) { return std::stod(r.at(i)); };
        if (kind == "svg") return SvgSprite(dir_, r.at(2), w, h);
        if (kind == "mirror") return Mirrored(Get(std::stoi(r.at(2))), 0, 0, w, h, w, h);
        if (kind == "turn180") return Turned180(Get(std::stoi(r.at(2))), w, h);
        if (kind == "turnleft") return TurnedLeft(Get(std::stoi(r.at(2))), w, h);
        if (kind == "mirror-corner") {
            // Mirror only the picture in the top-left corner, not the whole rectangle.
            const Picture& src = Get(std::stoi(r.at(2)));
            return Mirrored(src, 0, 0, static_cast<int>(num(3)), static_cast<int>(num(4)), w, h);
        }
        if (kind == "text") {
            // An optional placement word follows the text: left (the default), centre, right.
            size_t i = 3;
            Placement at = Placement::kLeft;
            if (r.size() > i && (r[i] == "left" || r[i] == "centre" || r[i] == "right")) {
                at = r[i] == "left"     ? Placement::kLeft
                     : r[i] == "centre" ? Placement::kCentre
                                        : Placement::kRight;
                ++i;
            }
            const double inset = r.size() > i ? num(i) : 1;
            const double bw = r.size() > i + 1 ? num(i + 1) : 0;
            const double bh = r.size() > i + 2 ? num(i + 2) : 0;
            return LetteringSprite(font_, r.at(2), w, h, inset, bw, bh, at);
        }
        if (kind == "logo") return Logo(r.at(2), w, h);
        if (kind == "stroke") return Stroke(num(2), num(3), w, h);
        if (kind == "key") return KeyCap(font_, w, h, r.at(2));
        if (kind == "fill") {
            Picture pic(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* p = pic.At(x, y);
                    p[0] = num(2), p[1] = num(3), p[2] = num(4);
                }
            return pic;
        }
        if (kind == "plus" || kind == "minus") {
            Picture pic(w, h);
            for (int x = 0; x < 9; ++x) std::fill_n(pic.At(x, 5), 3, 255);
            if (kind == "plus")
                for (int y = 0; y < 10; ++y) std::fill_n(pic.At(4, y), 3, 255);
            return pic;
        }
        if (kind == "gradient") {
            // The title draws this line itself; the sheet shows the same formula.
            Picture pic(w, h);
            for (int i = 1; i <= 300; ++i) {
                std::uint8_t* p = pic.At(i, 0);
                p[0] = std::lround(i * -0.63211 + 255.632);
                p[1] = std::lround(i * -0.4181 + 255.4181);
                p[2] = std::lround(i * -0.3846 + 255.385);
            }
            return pic;
        }
        if (kind == "page") return Page(r.at(2), w, h);
        Fail("unknown recipe " + kind);
    }

    // One upright brush stroke, stroke_w x stroke_h in the top-left corner, in the
    // lettering's greys: the narrow capital I.
    Picture Stroke(double stroke_w, double stroke_h, int w, int h) {
        cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(a8);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_move_to(cr, stroke_w * 0.5 + 0.4, 0.3);
        cairo_line_to(cr, stroke_w * 0.5 - 0.3, stroke_h - 0.3);
        cairo_set_line_width(cr, stroke_w - 0.35);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);
        cairo_destroy(cr);
        Picture pic(w, h);
        StampLettering(a8, pic, 0, 0);
        cairo_surface_destroy(a8);
        return pic;
    }

    // The maker's name in lower case with a small circled mark at its top right.
    Picture Logo(const std::string& name, int w, int h) {
        const int mark = 9;
        Picture pic = LetteringSprite(font_, name, w, h, 1, w - mark - 1, h);
        cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(a8);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_set_line_width(cr, 1.1);
        cairo_arc(cr, w - mark / 2.0 - 0.5, mark / 2.0 + 0.5, mark / 2.0 - 0.6, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, w - mark / 2.0 - 0.5, mark / 2.0 + 0.5, 1.3, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_destroy(cr);
        StampLettering(a8, pic, 0, 0);
        cairo_surface_destroy(a8);
        return pic;
    }

    // A full-screen page composed of lettering, the game's own sprites and key caps.
    //   text X Y SIZE "words"          lettering, baseline at (X, Y)
    //   rtext X Y SIZE "words"         the same, ending at X; ctext centred on X
    //   sprite N X Y                   sprite N's picture with its top left at (X, Y)
    //   key X Y W H LABEL              a key cap (LABEL up/down/left/right draws an arrow)
    //   paint white                    the lettering after it in hard-edged white, no greys
    Picture Page(const std::string& file, int w, int h) {
        Picture pic(w, h);
        LetteringStamp stamp = StampLettering;
        for (const auto& p : ReadLines(dir_ + "/" + file)) {
            auto num = [&](size_t i) { return std::stod(p.at(i)); };
            if (p[0] == "text") {
                LetteringAt(font_, pic, num(1), num(2), num(3), p.at(4), stamp);
            } else if (p[0] == "rtext") {
                LetteringAt(font_, pic, num(1) - TextAdvance(font_, num(3), p.at(4)), num(2),
                            num(3), p.at(4), stamp);
            } else if (p[0] == "ctext") {
                LetteringAt(font_, pic, num(1) - TextAdvance(font_, num(3), p.at(4)) / 2, num(2),
                            num(3), p.at(4), stamp);
            } else if (p[0] == "paint" && p.at(1) == "white") {
                stamp = StampWhite;
            } else if (p[0] == "sprite") {
                Stamp(pic, Get(std::stoi(p.at(1))), num(2), num(3));
            } else if (p[0] == "key") {
                Stamp(pic, KeyCap(font_, num(3), num(4), p.at(5)), num(1), num(2));
            } else {
                Fail(file + ": unknown line " + p[0]);
            }
        }
        return pic;
    }

    std::string dir_;
    const Font& font_;
    std::map<int, std::vector<std::string>> recipes_;
    std::map<int, Picture> done_;
};

int Build(const std::string& dir, const std::string& font_file, const std::string& out_file) {
    Font font(font_file);
    Painter painter(dir, font);
    std::vector<std::uint8_t> out;
    for (const SpriteInfo& info : kSpriteCatalogue) {
        const Picture& pic = painter.Get(info.number);
        out.insert(out.end(), pic.rgb.begin(), pic.rgb.end());
    }
    const std::string temp = out_file + ".part";
    std::ofstream file(temp, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file || std::rename(temp.c_str(), out_file.c_str()) != 0) Fail("cannot write " + out_file);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Contact sheet: every sprite at 1x on black and on mid-grey, then at 4x on black and on its
// stage's ground (mid-grey for the rest), with its number and size.

// Scenery is judged on its stage's ground; everything else on mid-grey.
std::uint32_t GroundOf(int number) {
    static const std::map<int, std::uint32_t> grounds = [] {
        std::map<int, std::uint32_t> g;
        for (int n : {4, 7, 9, 10, 11, 12, 13, 14, 15, 102, 107}) g[n] = 0x2b8235;  // meadow
        for (int n : {98, 99, 100, 108, 127}) g[n] = 0x005353;                      // hedge garden
        for (int n : {104, 105, 106, 109, 117, 118, 119, 120, 121}) g[n] = 0x676767;  // island
        for (int n : {101, 110, 111, 112, 113, 114, 115}) g[n] = 0x004993;            // walled yard
        for (int n : {122, 123, 124, 125, 126}) g[n] = 0x38381d;                      // stone field
        return g;
    }();
    const auto found = grounds.find(number);
    return found == grounds.end() ? 0x808080 : found->second;
}

void DrawSheet(const std::vector<Picture>& pics, const std::vector<const SpriteInfo*>& infos,
               const Font& font, const std::string& png) {
    // Shelf packing of cells: each cell shows 1x black, 1x grey, 4x black, 4x grey.
    const int sheet_w = 2400, pad = 6, label = 16;
    struct Cell {
        int index, x, y, w, h, scale;
    };
    std::vector<Cell> cells;
    int x = pad, y = pad, shelf = 0;
    for (size_t i = 0; i < pics.size(); ++i) {
        const Picture& p = pics[i];
        const int scale = p.width * 4 * 2 > sheet_w - 4 * pad - 2 * p.width ? 1 : 4;
        const int cw = 2 * p.width + pad + (scale > 1 ? 2 * p.width * scale + 2 * pad : 0);
        const int ch = label + std::max(p.height, p.height * scale) + pad;
        if (x + cw > sheet_w) x = pad, y += shelf + pad, shelf = 0;
        cells.push_back({static_cast<int>(i), x, y, cw, ch, scale});
        x += cw + 3 * pad;
        shelf = std::max(shelf, ch);
    }
    const int sheet_h = y + shelf + pad;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheet_w, sheet_h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.18, 0.2, 0.26);
    cairo_paint(cr);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    auto blit = [&](const Picture& p, int ox, int oy, int scale, std::uint32_t ground) {
        cairo_surface_flush(surface);
        for (int py = 0; py < p.height * scale; ++py)
            for (int px = 0; px < p.width * scale; ++px) {
                const std::uint8_t* c = p.At(px / scale, py / scale);
                const std::uint32_t v =
                    (c[0] | c[1] | c[2]) ? (c[0] << 16 | c[1] << 8 | c[2]) : ground;
                if (ox + px < sheet_w && oy + py < sheet_h)
                    pixels[(oy + py) * stride + ox + px] = v;
            }
        cairo_surface_mark_dirty(surface);
    };
    for (const Cell& c : cells) {
        const Picture& p = pics[c.index];
        const int top = c.y + label;
        blit(p, c.x, top, 1, 0x000000);
        blit(p, c.x + p.width + pad, top, 1, 0x808080);
        if (c.scale > 1) {
            blit(p, c.x + 2 * p.width + 2 * pad, top, c.scale, 0x000000);
            blit(p, c.x + 2 * p.width + 3 * pad + p.width * c.scale, top, c.scale,
                 GroundOf(infos[c.index]->number));
        }
        UseFont(cr, font, 14);
        cairo_set_source_rgb(cr, 1, 0.85, 0.3);
        cairo_move_to(cr, c.x, c.y + 12);
        const SpriteInfo& info = *infos[c.index];
        const std::string text = std::to_string(info.number) + "  " + std::to_string(info.width) +
                                 "x" + std::to_string(info.height);
        cairo_show_text(cr, text.c_str());
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) Fail("cannot write " + png);
}

int Sheet(const std::string& pixel_file, const std::string& font_file, const std::string& png) {
    const std::string data = ReadText(pixel_file);
    Font font(font_file);
    std::vector<Picture> pics;
    std::vector<const SpriteInfo*> infos;
    size_t at = 0;
    for (const SpriteInfo& info : kSpriteCatalogue) {
        Picture pic(info.width, info.height);
        if (at + pic.rgb.size() > data.size()) Fail("pixel file too short");
        std::copy(data.begin() + at, data.begin() + at + pic.rgb.size(), pic.rgb.begin());
        at += pic.rgb.size();
        pics.push_back(std::move(pic));
        infos.push_back(&info);
    }
    DrawSheet(pics, infos, font, png);
    return 0;
}

// A sheet of a few sprites straight from their sources, while drawing them.
int Preview(const std::string& dir, const std::string& font_file, const std::string& png,
            char** numbers, int count) {
    Font font(font_file);
    Painter painter(dir, font);
    std::vector<Picture> pics;
    std::vector<const SpriteInfo*> infos;
    for (int i = 0; i < count; ++i) {
        const int n = std::atoi(numbers[i]);
        pics.push_back(painter.Get(n));
        infos.push_back(&InfoOf(n));
    }
    DrawSheet(pics, infos, font, png);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (argc == 5 && mode == "build") return Build(argv[2], argv[3], argv[4]);
        if (argc == 5 && mode == "sheet") return Sheet(argv[2], argv[3], argv[4]);
        if (argc > 5 && mode == "preview")
            return Preview(argv[2], argv[3], argv[4], argv + 5, argc - 5);
        std::fprintf(stderr,
                     "usage: spritegen build ASSET_DIR FONT_FILE OUT_FILE\n"
                     "       spritegen sheet PIXEL_FILE FONT_FILE OUT_PNG\n"
                     "       spritegen preview ASSET_DIR FONT_FILE OUT_PNG NUMBER...\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spritegen: %s\n", e.what());
        return 1;
    }
}
