// gen_assets: draws the card pictures and markers and synthesises the sounds
// the program reads from its asset folder.
//
//   gen_assets <outdir>
//
// Writes C1.GIF .. S13.GIF (suit letter + rank number, ace = 1, king = 13),
// the card back Face.GIF, the HOLD marker HoldB.GIF, the advice marker
// dosei.GIF, and the sounds Card.wav, CardDeal.wav, Hold.wav, Bigcoin.wav,
// Smcoin.wav and Micoin.wav.
//
// Pictures are drawn with a tiny raster painter: shapes are point predicates
// sampled on a 4 x 4 grid per pixel, the samples are averaged, and the result
// is reduced to a GIF palette (one entry kept for transparency). Everything is
// deterministic, so every build produces the same files.

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes a generated file whole. The file is made anew with the usual mode
// (0666 under the umask), like any file a build writes, so that every user
// who may read the build may read it; an older file of that name goes first,
// as it would otherwise keep its own mode. Every write and the close are
// checked.
bool writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    const char* name = path.c_str();
    // Reads errno when called, so no call that may change errno can come between the failed step
    // and this one. It returns false so that a caller can report and leave in one statement.
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "gen_assets: cannot %s %s: %s\n", what, name, std::strerror(errno));
        return false;
    };
    // ENOENT only means there was no older file, so it passes. Any other failure ends here,
    // because the exclusive create below would fail on a name still in use.
    if (::unlink(name) != 0 && errno != ENOENT) return fail("replace");
    // O_EXCL makes the open fail if the name has come back since the unlink, so the bytes go into
    // a new file and the mode given here takes effect.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail("create");
    std::size_t done = 0;
    // A write may take fewer bytes than asked, so the loop goes on from `done` until the rest is
    // out. With no bytes at all the loop is skipped and an empty file is left.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before any byte was written; `done` has not moved, so the same range is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The error is kept because close and unlink may overwrite errno before the message is
            // printed. A write that returns 0 sets no errno, so a full disk is reported in its
            // place.
            const int writeErr = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(name);
            errno = writeErr;
            return fail("write");
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close. The file is removed then too, so a
    // later build step does not find a damaged one under the final name.
    if (::close(fd) != 0) {
        const int closeErr = errno;
        ::unlink(name);
        errno = closeErr;
        return fail("write");
    }
    return true;
}

// ---------------------------------------------------------------------------
// Colours and picture sizes

struct Rgb {
    // The default is black, which resolve() also leaves in pixels it marks as transparent; their
    // colour has no meaning.
    std::uint8_t r = 0, g = 0, b = 0;
};

// The width is odd, so the centre column is 35.5: shapes placed at the centre plus or minus a half
// fall on whole pixels. The layout numbers in the card painters are tuned to 71 x 96 and do not
// scale if these change.
constexpr int kCardW = 71;
constexpr int kCardH = 96;
constexpr int kHoldW = 71;
constexpr int kHoldH = 20;
constexpr int kAdviceSize = 24;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kCardEdge{96, 96, 104};
constexpr Rgb kRedInk{206, 18, 36};
constexpr Rgb kBlackInk{22, 22, 28};
constexpr Rgb kGold{232, 178, 34};
constexpr Rgb kDarkGold{168, 112, 16};
constexpr Rgb kSkin{252, 214, 178};
constexpr Rgb kEye{40, 30, 30};
constexpr Rgb kLip{200, 50, 60};

// ---------------------------------------------------------------------------
// Bitmap font: 10 rows; '#' is ink. Vertical strokes are two pixels wide,
// horizontal strokes one pixel, which reads well at card-index size.

struct Glyph {
    // The rows of one glyph must be equally long, as glyphWidth() measures only the first and
    // text() reads that many characters from every row. The pointers refer to string literals, so
    // copying a glyph is cheap and needs no ownership.
    std::array<const char*, 10> rows;
};

const std::map<char, Glyph>& font() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // It holds just the characters that are drawn: the digits, the letters A, J, Q and K, and
    // those of HOLD. Looking up another one with at() throws.
    static const std::map<char, Glyph> glyphs = {
        {'0', {{".#####.", "##...##", "##...##", "##...##", "##...##",
                "##...##", "##...##", "##...##", "##...##", ".#####."}}},
        {'1', {{".##", "###", ".##", ".##", ".##", ".##", ".##", ".##", ".##",
                ".##"}}},
        {'2', {{".#####.", "##...##", ".....##", ".....##", "....##.",
                "...##..", "..##...", ".##....", "##.....", "#######"}}},
        {'3', {{".#####.", "##...##", ".....##", ".....##", "..####.",
                ".....##", ".....##", ".....##", "##...##", ".#####."}}},
        {'4', {{"....##.", "...###.", "..####.", ".##.##.", "##..##.",
                "##..##.", "#######", "....##.", "....##.", "....##."}}},
        {'5', {{"#######", "##.....", "##.....", "######.", ".....##",
                ".....##", ".....##", ".....##", "##...##", ".#####."}}},
        {'6', {{"..####.", ".##....", "##.....", "##.....", "######.",
                "##...##", "##...##", "##...##", "##...##", ".#####."}}},
        {'7', {{"#######", ".....##", ".....##", "....##.", "....##.",
                "...##..", "...##..", "..##...", "..##...", "..##..."}}},
        {'8', {{".#####.", "##...##", "##...##", "##...##", ".#####.",
                "##...##", "##...##", "##...##", "##...##", ".#####."}}},
        {'9', {{".#####.", "##...##", "##...##", "##...##", "##...##",
                ".######", ".....##", ".....##", "....##.", ".####.."}}},
        {'A', {{"..###..", ".##.##.", "##...##", "##...##", "##...##",
                "#######", "##...##", "##...##", "##...##", "##...##"}}},
        {'J', {{"...####", ".....##", ".....##", ".....##", ".....##",
                ".....##", ".....##", "##...##", "##...##", ".#####."}}},
        {'Q', {{".#####.", "##...##", "##...##", "##...##", "##...##",
                "##...##", "##.#.##", "##..##.", ".####.#", "......."}}},
        {'K', {{"##...##", "##..##.", "##.##..", "####...", "###....",
                "####...", "##.##..", "##..##.", "##...##", "##...##"}}},
        {'H', {{"##...##", "##...##", "##...##", "##...##", "#######",
                "##...##", "##...##", "##...##", "##...##", "##...##"}}},
        {'O', {{".#####.", "##...##", "##...##", "##...##", "##...##",
                "##...##", "##...##", "##...##", "##...##", ".#####."}}},
        {'L', {{"##.....", "##.....", "##.....", "##.....", "##.....",
                "##.....", "##.....", "##.....", "##.....", "#######"}}},
        {'D', {{"#####..", "##..##.", "##...##", "##...##", "##...##",
                "##...##", "##...##", "##...##", "##..##.", "#####.."}}},
    };
    return glyphs;
}

constexpr int kGlyphRows = 10;
constexpr int kGlyphGap = 1;

int glyphWidth(char c) {
    return static_cast<int>(std::string(font().at(c).rows[0]).size());
}

// Width in font cells, with gaps between glyphs but none after the last. "10" gives 3 + 7 + 1 =
// 11, and "HOLD" with a gap of 2 gives 28 + 6 = 34. An empty text would give minus one gap.
int textWidth(const std::string& text, int gap = kGlyphGap) {
    int w = 0;
    for (char c : text) w += glyphWidth(c);
    return w + gap * (static_cast<int>(text.size()) - 1);
}

// ---------------------------------------------------------------------------
// Suit symbols in unit coordinates: u, v in about [-1, 1], v grows downwards.

enum class Suit { Clubs, Diamonds, Hearts, Spades };

bool inCircle(double u, double v, double cu, double cv, double r) {
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// Same-side test for a triangle given in any winding.
bool inTriangle(double u, double v, double ax, double ay, double bx, double by,
                double cx, double cy) {
    // Each value tells by its sign on which side of one edge the point lies. Mixed signs mean the
    // point is outside; a zero counts for neither side, so points on an edge belong to the
    // triangle and neighbouring shapes leave no seam.
    const double d1 = (u - bx) * (ay - by) - (ax - bx) * (v - by);
    const double d2 = (u - cx) * (by - cy) - (bx - cx) * (v - cy);
    const double d3 = (u - ax) * (cy - ay) - (cx - ax) * (v - ay);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Heart: two lobes and a point; the lower edges are tangent to the lobes.
bool inHeart(double u, double v) {
    // The lobes reach u = -1.00 and 1.00 (0.48 + 0.52) and v = -0.94 at the top, and the tip is at
    // 0.98. The heart thus fills the unit square that Canvas::suit scales, and changing one number
    // means working out the tangent points below again.
    constexpr double r = 0.52, cy = -0.42, cx = 0.48;
    if (inCircle(u, v, -cx, cy, r) || inCircle(u, v, cx, cy, r)) return true;
    // Tangent points from the tip (0, 0.98) to each lobe, precomputed.
    return inTriangle(u, v, -0.985, -0.30, 0.985, -0.30, 0.0, 0.98) ||
           inTriangle(u, v, -0.5, -0.5, 0.5, -0.5, 0.0, 0.0);
}

bool inDiamond(double u, double v) {
    // Slightly pinched sides, like a printed diamond pip.
    const double a = std::abs(u) / 0.86, b = std::abs(v);
    // An exponent below 1 bends the sides inwards. Halfway along a straight side both terms are
    // 0.5, and 0.5 to the power 0.92 is about 0.53, so the sum is 1.06 and the point is left out.
    // The absolute values also keep pow from getting a negative base.
    return std::pow(a, 0.92) + std::pow(b, 0.92) <= 1.0;
}

bool inSpade(double u, double v) {
    // Upside-down heart over a flared stem.
    const double hv = -(v + 0.16) / 0.84;
    if (inHeart(u / 0.98, hv)) return true;
    if (v < 0.25 || v > 1.0) return false;
    // The half width grows from 0.07 at v = 0.25 to 0.43 at v = 1, slowly at first because of the
    // square. The stem starts inside the body of the heart, so no gap shows between them.
    const double half = 0.07 + 0.36 * std::pow((v - 0.25) / 0.75, 2.0);
    return std::abs(u) <= half;
}

bool inClub(double u, double v) {
    constexpr double r = 0.40;
    // The three large circles leave a small hole between them, which the fourth, of radius 0.25 at
    // the origin, closes.
    if (inCircle(u, v, 0.0, -0.52, r) || inCircle(u, v, -0.50, 0.10, r) ||
        inCircle(u, v, 0.50, 0.10, r) || inCircle(u, v, 0.0, 0.0, 0.25))
        return true;
    if (v < 0.05 || v > 1.0) return false;
    // Same curve as the spade's stem but longer: half width 0.08 at v = 0.05, inside the lobes,
    // and 0.42 at the foot.
    const double half = 0.08 + 0.34 * std::pow((v - 0.05) / 0.95, 2.0);
    return std::abs(u) <= half;
}

bool inSuit(Suit s, double u, double v) {
    switch (s) {
        case Suit::Clubs: return inClub(u, v);
        case Suit::Diamonds: return inDiamond(u, v);
        case Suit::Hearts: return inHeart(u, v);
        case Suit::Spades: return inSpade(u, v);
    }
    // Reached only by a value outside the four suits, which then draws nothing.
    return false;
}

// ---------------------------------------------------------------------------
// Supersampled canvas. Each sample is either painted (with a colour) or empty;
// a pixel less than half covered becomes transparent.

constexpr int kSamples = 4;

// A position in pixels, not samples; fractions are allowed and matter, as one pixel holds four
// samples each way.
struct Point {
    double x, y;
};

// The shape methods hand a bounding box and a test to fill(), which does the painting. Later
// shapes overwrite earlier ones, so callers draw from back to front and call resolve() when the
// picture is done. `turned` and `clipBottom` stay in force until the caller resets them.
class Canvas {
public:
    Canvas(int w, int h)
        : w_(w), h_(h), sw_(w * kSamples), sh_(h * kSamples),
          colour_(static_cast<std::size_t>(sw_) * sh_), painted_(colour_.size(), 0) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // When set, everything drawn is turned half a turn about the centre.
    bool turned = false;
    // Drawing is limited to local y below this value (before turning).
    double clipBottom = 1e9;

    template <class Inside>
    void fill(double x0, double y0, double x1, double y1, Rgb c, Inside&& inside) {
        // The box is given in local coordinates, so it has to be turned as well or the loops would
        // search the wrong corner. On a card 71 wide, x from 4 to 12 becomes 59 to 67; the ends
        // swap to keep x0 below x1.
        if (turned) {
            const double nx0 = w_ - x1, nx1 = w_ - x0, ny0 = h_ - y1, ny1 = h_ - y0;
            x0 = nx0; x1 = nx1; y0 = ny0; y1 = ny1;
        }
        // One extra sample on each side keeps rounding from cutting off an edge; `inside` makes
        // the real decision. Limiting to the canvas lets shapes hang over the border, and one
        // wholly outside gives an empty loop.
        const int i0 = std::max(0, static_cast<int>(std::floor(x0 * kSamples)) - 1);
        const int j0 = std::max(0, static_cast<int>(std::floor(y0 * kSamples)) - 1);
        const int i1 = std::min(sw_ - 1, static_cast<int>(std::ceil(x1 * kSamples)) + 1);
        const int j1 = std::min(sh_ - 1, static_cast<int>(std::ceil(y1 * kSamples)) + 1);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                // Samples are tested at their centres, so sample 0 stands for 0.125 and not for
                // the border itself. When turned, the point is mapped back, so `inside` sees local
                // coordinates in both cases.
                double x = (i + 0.5) / kSamples, y = (j + 0.5) / kSamples;
                if (turned) { x = w_ - x; y = h_ - y; }
                // Compared after mapping back, so one limit serves both halves: with 48 on a card
                // it keeps the upper half in the normal pass and the lower half in the turned
                // pass.
                if (y >= clipBottom) continue;
                if (!inside(x, y)) continue;
                const std::size_t k = static_cast<std::size_t>(j) * sw_ + i;
                colour_[k] = c;
                painted_[k] = 1;
            }
        }
    }

    void rect(double x0, double y0, double x1, double y1, Rgb c) {
        // The upper bounds are left out, so rectangles that touch share no sample. With whole
        // coordinates all 16 samples of a pixel fall on the same side and the edge stays sharp.
        fill(x0, y0, x1, y1, c, [&](double x, double y) {
            return x >= x0 && x < x1 && y >= y0 && y < y1;
        });
    }

    void roundRect(double x0, double y0, double x1, double y1, double r, Rgb c) {
        fill(x0, y0, x1, y1, c, [&](double x, double y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
            // The point is compared with the nearest point of the rectangle shrunk by r: along the
            // sides this changes nothing, in the corners it gives a quarter circle. r must be at
            // most half the width and half the height, as clamp needs its lower bound not above
            // its upper one.
            const double cx = std::clamp(x, x0 + r, x1 - r);
            const double cy = std::clamp(y, y0 + r, y1 - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        });
    }

    void ellipse(double cx, double cy, double rx, double ry, Rgb c) {
        fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](double x, double y) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            return u * u + v * v <= 1.0;
        });
    }

    void polygon(const std::vector<Point>& pts, Rgb c) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Point& p : pts) {
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
        fill(x0, y0, x1, y1, c, [&](double x, double y) {
            bool in = false;
            // Counts how many edges a ray from the point towards greater x crosses; an odd count
            // means inside. `j` trails `i` and starts at the last point, which closes the outline.
            // An edge is used only if its ends lie on different sides of y, so the division cannot
            // meet a zero height.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Point& a = pts[i];
                const Point& b = pts[j];
                if ((a.y > y) != (b.y > y) &&
                    x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            return in;
        });
    }

    void line(double ax, double ay, double bx, double by, double width, Rgb c) {
        const double h = width / 2;
        fill(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h,
             std::max(ay, by) + h, c, [&](double x, double y) {
                 const double dx = bx - ax, dy = by - ay;
                 const double len2 = dx * dx + dy * dy;
                 // Finds the nearest point of the segment, with t from 0 at the first end to 1 at
                 // the second. Limiting t gives round ends, and a line of no length becomes a dot
                 // instead of dividing by zero.
                 double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
                 t = std::clamp(t, 0.0, 1.0);
                 const double px = ax + t * dx - x, py = ay + t * dy - y;
                 return px * px + py * py <= h * h;
             });
    }

    // A suit symbol centred at (cx, cy); `half` is half its height.
    void suit(Suit s, double cx, double cy, double half, bool upsideDown, Rgb c) {
        // The suits reach about 1 in either direction, so 5 percent of slack is enough for the
        // box. A shape made larger than that would be cut off here.
        fill(cx - half * 1.05, cy - half * 1.05, cx + half * 1.05, cy + half * 1.05, c,
             [&](double x, double y) {
                 const double u = (x - cx) / half;
                 double v = (y - cy) / half;
                 // Only v is flipped. The suits are symmetric left to right, so this looks the
                 // same as half a turn.
                 if (upsideDown) v = -v;
                 return inSuit(s, u, v);
             });
    }

    // Bitmap text with its top-left corner at (x, y), each font cell `scale` px.
    void text(const std::string& s, double x, double y, double scale, Rgb c,
              int gap = kGlyphGap) {
        for (char ch : s) {
            const Glyph& g = font().at(ch);
            const int gw = glyphWidth(ch);
            for (int row = 0; row < kGlyphRows; ++row)
                for (int col = 0; col < gw; ++col)
                    if (g.rows[row][col] == '#')
                        rect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                             y + (row + 1) * scale, c);
            // The gap is counted in font cells and grows with the scale. In "10" at scale 1 the
            // second digit starts 3 + 1 = 4 pixels after the first.
            x += (gw + gap) * scale;
        }
    }

    // Averages the samples of each pixel. Returns RGB pixels and an opacity mask.
    void resolve(std::vector<Rgb>& pixels, std::vector<bool>& opaque) const {
        pixels.assign(static_cast<std::size_t>(w_) * h_, Rgb{});
        opaque.assign(pixels.size(), false);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                int n = 0, r = 0, g = 0, b = 0;
                for (int j = 0; j < kSamples; ++j) {
                    for (int i = 0; i < kSamples; ++i) {
                        const std::size_t k =
                            static_cast<std::size_t>(y * kSamples + j) * sw_ + x * kSamples + i;
                        // Empty samples are left out of the sums, so an edge pixel keeps the full
                        // colour of the shape instead of being mixed with black.
                        if (!painted_[k]) continue;
                        ++n;
                        r += colour_[k].r; g += colour_[k].g; b += colour_[k].b;
                    }
                }
                const std::size_t p = static_cast<std::size_t>(y) * w_ + x;
                // Of 16 samples, 7 leave the pixel transparent and 8 make it opaque. This also
                // means that n is at least 8 in the divisions below.
                if (n * 2 < kSamples * kSamples) continue;
                opaque[p] = true;
                // Adding n / 2 before the division rounds to the nearest value instead of down.
                pixels[p] = Rgb{static_cast<std::uint8_t>((r + n / 2) / n),
                                static_cast<std::uint8_t>((g + n / 2) / n),
                                static_cast<std::uint8_t>((b + n / 2) / n)};
            }
        }
    }

private:
    int w_, h_, sw_, sh_;
    std::vector<Rgb> colour_;
    std::vector<std::uint8_t> painted_;
};

// ---------------------------------------------------------------------------
// Palette reduction (median cut) and GIF output.

struct ColourCount {
    Rgb c;
    long n;
};

// The boxes are index ranges that together cover the whole list, and each split reorders only its
// own range; the list is taken by value for that reason. It must not be empty, as the averages at
// the end divide by the pixel count. The result has at most `maxColours` entries, fewer when there
// is nothing left to split.
std::vector<Rgb> medianCut(std::vector<ColourCount> colours, std::size_t maxColours) {
    struct Box {
        std::size_t begin, end;
    };
    auto channel = [](const Rgb& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; };
    // Returns the widest range among the three channels and names the channel in `widest`. On a
    // tie the earlier channel stays, in the order red, green, blue.
    auto spread = [&](const Box& b, int& widest) {
        int best = -1;
        widest = 0;
        for (int k = 0; k < 3; ++k) {
            int lo = 255, hi = 0;
            for (std::size_t i = b.begin; i < b.end; ++i) {
                lo = std::min<int>(lo, channel(colours[i].c, k));
                hi = std::max<int>(hi, channel(colours[i].c, k));
            }
            if (hi - lo > best) { best = hi - lo; widest = k; }
        }
        return best;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < maxColours) {
        // Split the box with the largest spread weighted by its population.
        double bestScore = -1;
        std::size_t bestBox = 0;
        int bestChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            // A box with one colour cannot be split, so it is passed over even if it holds many
            // pixels.
            if (boxes[b].end - boxes[b].begin < 2) continue;
            int k = 0;
            const int s = spread(boxes[b], k);
            long pop = 0;
            for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i) pop += colours[i].n;
            // The square root keeps large plain areas from taking all the entries. A spread of 100
            // over 100 pixels scores 1000 and beats a spread of 40 over 400 pixels, which scores
            // 800.
            const double score = static_cast<double>(s) * std::sqrt(static_cast<double>(pop));
            if (score > bestScore) { bestScore = score; bestBox = b; bestChannel = k; }
        }
        // No box has two different colours left, so another split would gain nothing.
        if (bestScore <= 0) break;
        Box& box = boxes[bestBox];
        std::sort(colours.begin() + static_cast<long>(box.begin),
                  colours.begin() + static_cast<long>(box.end),
                  [&](const ColourCount& a, const ColourCount& b) {
                      return channel(a.c, bestChannel) < channel(b.c, bestChannel);
                  });
        long total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) total += colours[i].n;
        long acc = 0;
        // The cut comes after the colour at which half the pixels are reached, and the loop stops
        // one short of the end, so both parts keep at least one colour. Counts 5, 1, 1, 1 cut
        // after the first; counts 1, 1, 1, 5 cut after the third.
        std::size_t cut = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            acc += colours[i].n;
            cut = i + 1;
            if (acc * 2 >= total) break;
        }
        // The upper part is made while box.end still holds the old end. `box` refers into the
        // vector, and push_back may move its elements, so the shortened end has to be stored first
        // and `box` not used afterwards.
        const Box upper{cut, box.end};
        box.end = cut;
        boxes.push_back(upper);
    }
    std::vector<Rgb> palette;
    for (const Box& b : boxes) {
        double r = 0, g = 0, bl = 0, n = 0;
        for (std::size_t i = b.begin; i < b.end; ++i) {
            // Each colour counts as often as it occurs: a red of 10 on three pixels and of 20 on
            // one give 50 / 4 = 12.5, rounded to 13.
            r += colours[i].c.r * static_cast<double>(colours[i].n);
            g += colours[i].c.g * static_cast<double>(colours[i].n);
            bl += colours[i].c.b * static_cast<double>(colours[i].n);
            n += static_cast<double>(colours[i].n);
        }
        palette.push_back(Rgb{static_cast<std::uint8_t>(std::lround(r / n)),
                              static_cast<std::uint8_t>(std::lround(g / n)),
                              static_cast<std::uint8_t>(std::lround(bl / n))});
    }
    return palette;
}

bool writeGif(const std::filesystem::path& path, const Canvas& canvas) {
    std::vector<Rgb> pixels;
    std::vector<bool> opaque;
    // From here on the work is on whole pixels: count the colours, build a palette, encode the
    // rows into memory and write the file last. A picture that fails to encode therefore leaves
    // the file on disk untouched.
    canvas.resolve(pixels, opaque);
    const int w = canvas.width(), h = canvas.height();

    // The key packs red, green and blue into one number. The map is sorted by it, so the palette
    // order depends on the colours alone and not on where they appear.
    std::map<std::uint32_t, long> counts;
    auto key = [](const Rgb& c) {
        return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
    };
    bool anyTransparent = false;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (opaque[i]) ++counts[key(pixels[i])];
        else anyTransparent = true;
    }
    // A pixel index is one byte, which allows 256 entries; transparency takes one of them when it
    // is needed.
    const std::size_t room = anyTransparent ? 255 : 256;
    std::vector<Rgb> palette;
    std::map<std::uint32_t, int> exact;
    // With few enough colours the palette holds them unchanged, and `exact` gives the index of
    // each without a search. Otherwise `exact` stays empty and the palette is an approximation.
    if (counts.size() <= room) {
        for (const auto& [k, n] : counts) {
            exact[k] = static_cast<int>(palette.size());
            palette.push_back(Rgb{static_cast<std::uint8_t>(k >> 16),
                                  static_cast<std::uint8_t>(k >> 8),
                                  static_cast<std::uint8_t>(k)});
        }
    } else {
        std::vector<ColourCount> list;
        for (const auto& [k, n] : counts)
            list.push_back({Rgb{static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8),
                                static_cast<std::uint8_t>(k)},
                            n});
        palette = medianCut(std::move(list), room);
    }
    auto nearest = [&](const Rgb& c) {
        if (auto it = exact.find(key(c)); it != exact.end()) return it->second;
        int best = 0;
        long bestD = -1;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const long dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
            // A squared distance with weights, as the eye notices green most and blue least: a
            // difference of 10 costs 400 in green, 300 in red and 200 in blue.
            const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (bestD < 0 || d < bestD) { bestD = d; best = static_cast<int>(i); }
        }
        return best;
    };

    // The entry comes right after the colours, so three colours give index 3; -1 means that the
    // picture has no transparent pixel.
    const int transparentIndex = anyTransparent ? static_cast<int>(palette.size()) : -1;
    if (anyTransparent) palette.push_back(kWhite);
    // A GIF colour table has a power of two entries, at least 2. A palette of 5 therefore gets a
    // table of 8, and the unused entries stay black.
    int mapSize = 2;
    while (mapSize < static_cast<int>(palette.size())) mapSize *= 2;
    std::vector<GifColorType> entries(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        entries[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};

    // The picture is encoded into memory, then written as any generated file.
    Bytes bytes;
    // The lambda captures nothing, so it converts to the plain function pointer giflib wants; the
    // buffer comes in through UserData, set by the open call below. Returning `len` tells giflib
    // that all the bytes were taken.
    const OutputFunc collect = [](GifFileType* g, const GifByteType* data, int len) {
        auto* out = static_cast<Bytes*>(g->UserData);
        out->insert(out->end(), data, data + len);
        return len;
    };
    int err = 0;
    GifFileType* gif = EGifOpen(&bytes, collect, &err);
    if (!gif) {
        std::fprintf(stderr, "gen_assets: cannot encode %s: %s\n", path.string().c_str(),
                     GifErrorString(err));
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(mapSize, entries.data());
    bool ok = map != nullptr;
    // Selects GIF89a, which the transparency extension belongs to. The signature goes out with the
    // screen descriptor, so the choice has to be made before that call.
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, w, h, 8, anyTransparent ? transparentIndex : 0, map) == GIF_OK;
    // The graphics control block applies to the image that follows it, so it goes between the
    // screen descriptor and the image descriptor.
    if (ok && anyTransparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
    }
    // The image covers the whole screen, is not interlaced and has no colour table of its own, so
    // it uses the global one.
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(w));
    // Rows must come from top to bottom and be exactly w pixels long. `ok` is tested before each
    // row, so the first failure ends the encoding.
    for (int y = 0; ok && y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * w + x;
            row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(
                opaque[p] ? nearest(pixels[p]) : transparentIndex);
        }
        ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
    }
    if (!ok) err = gif->Error;
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    // The map is still ours after the encoder is closed and is freed whether or not the encoding
    // worked.
    if (map) GifFreeMapObject(map);
    if (!ok) {
        std::fprintf(stderr, "gen_assets: cannot encode %s: %s\n", path.string().c_str(),
                     GifErrorString(err));
        return false;
    }
    return writeFile(path, bytes);
}

// ---------------------------------------------------------------------------
// Cards

Rgb inkOf(Suit s) {
    return (s == Suit::Hearts || s == Suit::Diamonds) ? kRedInk : kBlackInk;
}

// 10 is the one rank with two characters, which is why the index code measures the text instead of
// assuming one glyph.
std::string rankText(int rank) {
    switch (rank) {
        case 1: return "A";
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        default: return std::to_string(rank);
    }
}

void drawBlankCard(Canvas& cv) {
    // The edge line is what remains of the larger shape after the white one covers all but one
    // pixel of it. The corners outside the curve are not painted and end up transparent.
    cv.roundRect(0, 0, kCardW, kCardH, 5.5, kCardEdge);
    cv.roundRect(1, 1, kCardW - 1, kCardH - 1, 4.5, kWhite);
}

// Rank and small suit in the top-left corner, and the same turned half a turn
// in the bottom-right corner.
void drawIndices(Canvas& cv, Suit s, int rank) {
    const Rgb ink = inkOf(s);
    const std::string t = rankText(rank);
    const int gap = kGlyphGap;
    const double column = 8.0;  // centre of the index column
    for (bool turn : {false, true}) {
        cv.turned = turn;
        // Rounded so that the glyphs fall on whole pixels and stay sharp. "10" is 11 wide, so 8 -
        // 5.5 = 2.5 becomes 3; a single letter gives 4.5 and starts at 5.
        const double x = std::round(column - textWidth(t, gap) / 2.0);
        cv.text(t, x, 4, 1, ink, gap);
        cv.suit(s, column, 19.5, 4.2, false, ink);
    }
    cv.turned = false;
}

void drawPips(Canvas& cv, Suit s, int rank) {
    const Rgb ink = inkOf(s);
    // The columns are at 21.5, 35.5 and 49.5, the rows run from 17.5 to 78.5 around the middle at
    // 48. `third` is 61 / 3, about 20.3, for the cards with four rows.
    const double xl = 21.5, xc = kCardW / 2.0, xr = kCardW - 21.5;
    const double top = 17.5, bottom = kCardH - 17.5, mid = kCardH / 2.0;
    const double third = (bottom - top) / 3.0;
    const double half = 6.0;
    std::vector<Point> at;
    auto pair = [&](double y) { at.push_back({xl, y}); at.push_back({xr, y}); };
    switch (rank) {
        case 2: at = {{xc, top}, {xc, bottom}}; break;
        case 3: at = {{xc, top}, {xc, mid}, {xc, bottom}}; break;
        case 4: pair(top); pair(bottom); break;
        case 5: pair(top); pair(bottom); at.push_back({xc, mid}); break;
        case 6: pair(top); pair(mid); pair(bottom); break;
        case 7:
            pair(top); pair(mid); pair(bottom);
            // The odd pip sits between the upper two rows, at (17.5 + 48) / 2 = 32.75, so the
            // seven looks different when turned.
            at.push_back({xc, (top + mid) / 2});
            break;
        case 8:
            pair(top); pair(mid); pair(bottom);
            at.push_back({xc, (top + mid) / 2});
            at.push_back({xc, (mid + bottom) / 2});
            break;
        case 9:
            pair(top); pair(top + third); pair(top + 2 * third); pair(bottom);
            at.push_back({xc, mid});
            break;
        case 10:
            pair(top); pair(top + third); pair(top + 2 * third); pair(bottom);
            // The single pips go midway between the first two and the last two rows, at about 27.7
            // and 68.3.
            at.push_back({xc, top + third / 2});
            at.push_back({xc, bottom - third / 2});
            break;
        default: break;
    }
    // Pips below the middle stand on their heads. The margin of 0.1 keeps a pip placed exactly on
    // the middle row upright, whatever the rounding.
    for (const Point& p : at) cv.suit(s, p.x, p.y, half, p.y > mid + 0.1, ink);
}

void drawAce(Canvas& cv, Suit s) {
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    if (s == Suit::Spades) {
        // The ace of spades gets a larger pip with a thin outline ring.
        cv.suit(s, cx, cy, 17.5, false, kBlackInk);
        // Each smaller shape covers the middle of the one before, so the order matters: what stays
        // visible is a black rim, a white line and a solid black pip.
        cv.suit(s, cx, cy - 0.6, 14.8, false, kWhite);
        cv.suit(s, cx, cy - 0.9, 13.6, false, kBlackInk);
        return;
    }
    cv.suit(s, cx, cy, 14.5, false, inkOf(s));
}

struct CourtStyle {
    Rgb backdrop;  // inside the frame
    Rgb robe;
    Rgb robeDark;
    Rgb trim;
    Rgb hair;
};

// The caller passes 11 to 13, so the default case is the jack.
CourtStyle courtStyle(int rank) {
    switch (rank) {
        case 13: return {{255, 244, 208}, {180, 32, 48}, {120, 16, 32}, kGold, {214, 214, 220}};
        case 12: return {{246, 230, 250}, {98, 58, 168}, {60, 30, 116}, kGold, {236, 186, 52}};
        default: return {{224, 240, 252}, {28, 126, 78}, {14, 80, 48}, kGold, {124, 74, 36}};
    }
}

// One half of a court figure, drawn in the top half of the frame.
void drawCourtHalf(Canvas& cv, Suit s, int rank, const CourtStyle& st) {
    // The parts are painted from back to front in upright coordinates; the caller sets the turning
    // and the clipping. The robe runs down to y = 49, one pixel past the cut at 48, so the two
    // halves meet without a gap.
    const Rgb ink = inkOf(s);
    const double cx = kCardW / 2.0;

    // Small suit beside the head.
    cv.suit(s, 22.5, 15.5, 3.6, false, ink);

    // Hair behind the head.
    if (rank == 12) {
        // Wider than the face, whose half width is 4.8, so hair stays visible at both sides once
        // the face is painted over it.
        cv.ellipse(cx, 27, 7.2, 8.5, st.hair);
    } else if (rank == 13) {
        cv.ellipse(cx, 25.5, 6.6, 6.2, st.hair);
    } else {
        cv.ellipse(cx, 24.5, 6.2, 5.6, st.hair);
    }

    // Robe with a trimmed edge and a collar.
    cv.polygon({{cx - 5, 31}, {cx + 5, 31}, {cx + 15, 35.5}, {cx + 18, 39.5}, {cx + 18, 49},
                {cx - 18, 49}, {cx - 18, 39.5}, {cx - 15, 35.5}},
               st.robe);
    cv.polygon({{cx - 18, 41}, {cx - 13, 37}, {cx - 11, 49}, {cx - 18, 49}}, st.robeDark);
    cv.polygon({{cx + 18, 41}, {cx + 13, 37}, {cx + 11, 49}, {cx + 18, 49}}, st.robeDark);
    cv.line(cx - 13, 37, cx - 11, 49, 1.4, st.trim);
    cv.line(cx + 13, 37, cx + 11, 49, 1.4, st.trim);
    if (rank == 13) {
        // Ermine collar: white with dark spots.
        cv.ellipse(cx, 33, 8.5, 3.2, kWhite);
        for (double dx : {-5.0, 0.0, 5.0}) cv.rect(cx + dx - 0.5, 32.5, cx + dx + 0.5, 34, kBlackInk);
    } else {
        cv.ellipse(cx, 32.5, 7, 2.6, st.trim);
    }
    // A little suit badge on each shoulder.
    cv.suit(s, cx - 14.5, 42.5, 2.6, false, st.trim);
    cv.suit(s, cx + 14.5, 42.5, 2.6, false, st.trim);

    // Face.
    cv.ellipse(cx, 25.5, 4.8, 5.4, kSkin);
    cv.rect(cx - 2.5, 24.5, cx - 1.5, 25.5, kEye);
    cv.rect(cx + 1.5, 24.5, cx + 2.5, 25.5, kEye);
    if (rank == 13) {
        // Beard and moustache.
        cv.fill(cx - 5.5, 26.5, cx + 5.5, 33, st.hair, [&](double x, double y) {
            // An ellipse with its upper part cut away at 27.6, so it covers the chin but not the
            // eyes. The moustache and lips are painted after it or they would vanish.
            const double u = (x - cx) / 5.2, v = (y - 28.5) / 4.2;
            return y >= 27.6 && u * u + v * v <= 1.0;
        });
        cv.rect(cx - 2.5, 27.2, cx + 2.5, 28.2, {170, 170, 178});
        cv.rect(cx - 1, 29.2, cx + 1, 30, kLip);
    } else {
        cv.rect(cx - 1, 28.3, cx + 1, 29.2, kLip);
    }

    // Headwear.
    if (rank == 13) {
        cv.polygon({{cx - 6.5, 21}, {cx - 6.5, 14.5}, {cx - 3.3, 17.5}, {cx, 12}, {cx + 3.3, 17.5},
                    {cx + 6.5, 14.5}, {cx + 6.5, 21}},
                   kGold);
        cv.rect(cx - 6.5, 19.8, cx + 6.5, 21, kDarkGold);
        for (Point p : {Point{cx - 6.5, 14.3}, Point{cx, 11.8}, Point{cx + 6.5, 14.3}})
            cv.ellipse(p.x, p.y, 1.2, 1.2, kGold);
        cv.ellipse(cx, 18.2, 1.1, 1.1, kRedInk);
        cv.ellipse(cx - 4, 18.6, 0.9, 0.9, {40, 90, 200});
        cv.ellipse(cx + 4, 18.6, 0.9, 0.9, {40, 90, 200});
    } else if (rank == 12) {
        cv.rect(cx - 5.5, 18.2, cx + 5.5, 20.2, kGold);
        // The middle ball sits one pixel higher. Comparing with zero is exact here, as the values
        // come straight from the list.
        for (double dx : {-4.0, 0.0, 4.0}) cv.ellipse(cx + dx, dx == 0 ? 16 : 17, 1.6, 1.6, kGold);
        cv.ellipse(cx, 16, 0.8, 0.8, kRedInk);
        cv.rect(cx - 5.5, 19.8, cx + 5.5, 20.4, kDarkGold);
    } else {
        // Cap with a brim and a feather.
        cv.line(cx + 4.5, 18.5, cx + 7.5, 15, 1.8, kRedInk);
        cv.line(cx + 7.5, 15, cx + 8.2, 12, 1.4, kRedInk);
        cv.fill(cx - 6.5, 15, cx + 6.5, 21, st.robeDark, [&](double x, double y) {
            const double u = (x - cx) / 6.3, v = (y - 20) / 4.6;
            // Half a dome, cut flat at y = 20; the brim below covers 19.6 to 21.2 and hides the
            // cut.
            return y <= 20 && u * u + v * v <= 1.0;
        });
        cv.rect(cx - 7, 19.6, cx + 7, 21.2, st.trim);
    }
}

void drawCourt(Canvas& cv, Suit s, int rank) {
    const Rgb ink = inkOf(s);
    const CourtStyle st = courtStyle(rank);
    const double fx0 = 16, fy0 = 9, fx1 = kCardW - 16, fy1 = kCardH - 9;
    // The backdrop leaves one pixel of the ink rectangle uncovered all round, and that is the
    // frame line.
    cv.rect(fx0, fy0, fx1, fy1, ink);
    cv.rect(fx0 + 1, fy0 + 1, fx1 - 1, fy1 - 1, st.backdrop);

    // The figure is drawn once and again turned, each half clipped at the middle.
    for (bool turn : {false, true}) {
        cv.turned = turn;
        // Local y below 48 is the upper half in the first pass and the lower half in the turned
        // one, so neither figure paints over the other.
        cv.clipBottom = kCardH / 2.0;
        drawCourtHalf(cv, s, rank, st);
    }
    // Both settings are put back before the frame is repainted; otherwise the rest of the card
    // would be drawn turned and only in one half.
    cv.turned = false;
    cv.clipBottom = 1e9;
    // Keep the figure inside the frame: repaint the frame line over any overflow.
    cv.rect(fx0, fy0, fx1, fy0 + 1, ink);
    cv.rect(fx0, fy1 - 1, fx1, fy1, ink);
    cv.rect(fx0, fy0, fx0 + 1, fy1, ink);
    cv.rect(fx1 - 1, fy0, fx1, fy1, ink);

    // Dividing line and the big rank letter on a shield in the middle.
    cv.line(fx0 + 1, kCardH / 2.0, fx1 - 1, kCardH / 2.0, 1.0, st.trim);
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    cv.ellipse(cx, cy, 10.5, 13.5, st.trim);
    cv.ellipse(cx, cy, 9.2, 12.2, kWhite);
    const std::string t = rankText(rank);
    const double scale = 2;
    // The bottom row of the Q is blank, so its ink is 9 rows or 18 pixels high. Moving it down by
    // one pixel puts it from 39 to 57, centred on 48 like the other letters' 38 to 58.
    cv.text(t, std::round(cx - glyphWidth(t[0]) * scale / 2), cy - kGlyphRows * scale / 2 + (rank == 12 ? 1 : 0),
            scale, ink);
}

Canvas makeCard(Suit s, int rank) {
    Canvas cv(kCardW, kCardH);
    // The blank card covers the whole canvas and so must come first. Expects a rank from 1 to 13;
    // the indices are the same for all three kinds of card.
    drawBlankCard(cv);
    if (rank == 1) drawAce(cv, s);
    else if (rank >= 11) drawCourt(cv, s, rank);
    else drawPips(cv, s, rank);
    drawIndices(cv, s, rank);
    return cv;
}

Canvas makeBack() {
    Canvas cv(kCardW, kCardH);
    drawBlankCard(cv);
    const Rgb deep{22, 48, 132}, light{104, 146, 226}, pale{196, 212, 246};
    const double x0 = 4, y0 = 4, x1 = kCardW - 4, y1 = kCardH - 4;
    cv.roundRect(x0, y0, x1, y1, 3, deep);
    // Diagonal lattice with a dot in each diamond.
    cv.fill(x0 + 2, y0 + 2, x1 - 2, y1 - 2, light, [&](double x, double y) {
        if (x < x0 + 2 || x >= x1 - 2 || y < y0 + 2 || y >= y1 - 2) return false;
        const double p = 7.0;
        // x - y can be negative, and fmod would then return a negative remainder. Adding 1000
        // periods makes the argument positive without changing the result. Lines come every 7
        // units in both diagonal directions, each 1.1 wide.
        const double a = std::fmod(x + y + 1000 * p, p), b = std::fmod(x - y + 1000 * p, p);
        return a < 1.1 || b < 1.1;
    });
    cv.fill(x0 + 2, y0 + 2, x1 - 2, y1 - 2, pale, [&](double x, double y) {
        if (x < x0 + 3 || x >= x1 - 3 || y < y0 + 3 || y >= y1 - 3) return false;
        const double p = 7.0;
        // The distance from the middle of a lattice line, which runs from 0 to 1.1: a remainder of
        // 0.55 gives (0.55 + 3.5) - 3.5 - 0.55 = 0. `b` does the same for the other direction, so
        // a dot falls where both are near zero, on a crossing of two lines.
        const double a = std::fmod(x + y + 1000 * p + p / 2, p) - p / 2 - 0.55;
        const double b = std::fmod(x - y + 1000 * p + p / 2, p) - p / 2 - 0.55;
        return a * a + b * b <= 0.9;
    });
    // Inner frame line.
    auto frame = [&](double inset, double w, Rgb c) {
        cv.rect(x0 + inset, y0 + inset, x1 - inset, y0 + inset + w, c);
        cv.rect(x0 + inset, y1 - inset - w, x1 - inset, y1 - inset, c);
        cv.rect(x0 + inset, y0 + inset, x0 + inset + w, y1 - inset, c);
        cv.rect(x1 - inset - w, y0 + inset, x1 - inset, y1 - inset, c);
    };
    // The two lines lie side by side, from 5 to 6 and from 6 to 7 at the left. They are drawn
    // after the lattice and cover its outermost pixel, which gives it a clean border.
    frame(1, 1, deep);
    frame(2, 1, pale);
    // Central medallion.
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    // Painted from large to small, so each ellipse leaves only a ring of the one before. At the
    // sides the rings are 1.5, 2.5 and 1 pixel wide.
    cv.ellipse(cx, cy, 13.5, 18, pale);
    cv.ellipse(cx, cy, 12, 16.5, deep);
    cv.ellipse(cx, cy, 9.5, 14, light);
    cv.ellipse(cx, cy, 8.5, 13, deep);
    cv.suit(Suit::Diamonds, cx, cy, 10, false, pale);
    cv.suit(Suit::Diamonds, cx, cy, 6.5, false, deep);
    cv.ellipse(cx, cy, 2.2, 2.2, pale);
    return cv;
}

Canvas makeHoldMarker() {
    Canvas cv(kHoldW, kHoldH);
    cv.roundRect(0, 0, kHoldW, kHoldH, 5, {150, 78, 6});
    cv.roundRect(1, 1, kHoldW - 1, kHoldH - 1, 4, {255, 198, 36});
    cv.roundRect(2, 2, kHoldW - 2, kHoldH / 2.0, 3, {255, 226, 118});
    const std::string t = "HOLD";
    const int gap = 2;
    // The text is 34 wide, so (71 - 34) / 2 = 18.5 is rounded to 19 to keep the strokes on whole
    // pixels.
    const double x = std::round((kHoldW - textWidth(t, gap)) / 2.0);
    cv.text(t, x + 1, 6, 1, {240, 170, 20}, gap);  // soft shadow
    cv.text(t, x, 5, 1, {120, 20, 10}, gap);
    return cv;
}

Canvas makeAdviceMarker() {
    Canvas cv(kAdviceSize, kAdviceSize);
    const double c = kAdviceSize / 2.0;
    cv.ellipse(c, c, 11.8, 11.8, {150, 78, 6});
    cv.ellipse(c, c, 10.8, 10.8, kGold);
    cv.ellipse(c, c, 9.4, 9.4, {214, 32, 40});
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and the inner radius and so
        // form five points. The first is at -90 degrees, which is straight up as y grows
        // downwards. The star is set 0.4 lower than the disc.
        const double r = (i % 2 == 0) ? 8.2 : 3.4;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star.push_back({c + r * std::cos(a), c + 0.4 + r * std::sin(a)});
    }
    cv.polygon(star, {255, 232, 96});
    return cv;
}

// ---------------------------------------------------------------------------
// Sounds: 16-bit mono PCM at 44100 Hz.

constexpr int kRate = 44100;

class Noise {
public:
    // The generator only shifts and combines its state, so a state of zero would give zero for
    // ever; a zero seed becomes 1. The same seed gives the same sequence, which keeps the sounds
    // equal from run to run.
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
    double next() {  // uniform in [-1, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<double>(s_) / 2147483648.0 - 1.0;
    }
    // Moves the range of next() to 0 up to 1 and then to lo up to hi. Each call uses one number,
    // so adding or reordering calls changes everything drawn from the generator afterwards.
    double uniform(double lo, double hi) { return lo + (next() + 1) / 2 * (hi - lo); }

private:
    std::uint32_t s_;
};

// Two-pole state-variable band-pass filter.
class BandPass {
public:
    // The state carries over from one sample to the next, so each sound needs an object of its own
    // and must feed it in time order. `centre` may change at each step, and a higher `q` gives a
    // narrower band.
    double step(double in, double centre, double q) {
        // This simple filter becomes unstable at high frequencies. The cap at a sixth of the rate,
        // 7350 Hz, limits f to 2 * sin(pi / 6) = 1.
        const double f = 2 * std::sin(std::numbers::pi * std::min(centre, kRate / 6.0) / kRate);
        low_ += f * band_;
        const double high = in - low_ - band_ / q;
        band_ += f * high;
        return band_;
    }

private:
    double low_ = 0, band_ = 0;
};

using Samples = std::vector<double>;

Samples silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// A short scratchy burst, like a card edge snapping against another.
void addFlick(Samples& out, double at, double amp, double centre, std::uint32_t seed) {
    Noise rng(seed);
    BandPass bp;
    const std::size_t start = static_cast<std::size_t>(at * kRate);
    const std::size_t len = static_cast<std::size_t>(0.09 * kRate);
    // Adds to what is already there, so sounds can overlap, and stops quietly at the end of the
    // buffer.
    for (std::size_t i = 0; i < len && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Rises for 1.5 ms to avoid a click, then decays with a time constant of 14 ms. At the end
        // of the 90 ms it is down to about 0.0016, so stopping there is not heard.
        const double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.014);
        const double thump = 0.35 * std::sin(2 * std::numbers::pi * 170 * t) * std::exp(-t / 0.010);
        out[start + i] += amp * (env * bp.step(rng.next(), centre, 1.6) * 1.8 + thump * env);
    }
}

// One coin striking: a few inharmonic partials ringing down, plus a tick.
void addClink(Samples& out, double at, double amp, double pitch, std::uint32_t seed) {
    // The three tables belong together by index: higher partials are weaker and die away sooner.
    // The ratios are not whole numbers, which makes the sound metallic. Even a pitch of 3000 has
    // its top partial at 12210 Hz, below half the sample rate.
    static constexpr std::array<double, 5> ratio{1.0, 1.48, 2.33, 3.12, 4.07};
    static constexpr std::array<double, 5> level{1.0, 0.65, 0.45, 0.30, 0.18};
    static constexpr std::array<double, 5> decay{0.16, 0.11, 0.075, 0.05, 0.035};
    Noise rng(seed);
    std::array<double, 5> phase{};
    // Random starting phases keep clinks with different seeds from sounding alike. They are drawn
    // before the noise of the tick, from the same generator.
    for (double& p : phase) p = rng.uniform(0, 2 * std::numbers::pi);
    const std::size_t start = static_cast<std::size_t>(at * kRate);
    const std::size_t len = static_cast<std::size_t>(0.6 * kRate);
    for (std::size_t i = 0; i < len && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (std::size_t k = 0; k < ratio.size(); ++k)
            v += level[k] * std::exp(-t / decay[k]) *
                 std::sin(2 * std::numbers::pi * pitch * ratio[k] * t + phase[k]);
        const double tick = rng.next() * std::exp(-t / 0.0015) * 0.8;
        out[start + i] += amp * (v * std::min(1.0, t / 0.0007) * 0.45 + tick);
    }
}

void finish(Samples& s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    // Scales the loudest sample to 0.85, so the mixing code need not care about its total level. A
    // silent buffer is left alone, as its peak cannot be divided by.
    if (peak > 0)
        for (double& v : s) v *= 0.85 / peak;
    // Fade the last few milliseconds so the sound never ends on a click.
    const std::size_t fade = std::min<std::size_t>(s.size(), kRate / 100);
    // Counts back from the end: the last sample becomes 0 and the gain rises over 10 ms, 441
    // samples. A shorter sound is faded over its whole length, and an empty one skips the loop.
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
}

bool writeWav(const std::filesystem::path& path, Samples s) {
    finish(s);
    Bytes f;
    // Copies exactly four characters, without the closing zero, as chunk names in a WAV file have
    // a fixed length.
    auto tag = [&](const char* t) { f.insert(f.end(), t, t + 4); };
    // WAV numbers have the low byte first. Shifting the value gives that order on any machine,
    // which copying its memory would not.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        f.push_back(static_cast<unsigned char>(v & 0xff));
        f.push_back(static_cast<unsigned char>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, which gives 36
    // plus the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    // The length of the format block, which the next six values fill: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, 88200, followed by the bytes per sample frame and the bits per sample. All
    // three depend on the sound being 16-bit mono and must change together.
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (double v : s) {
        // After finish() the peak is 0.85, or about 27852, and the clamp keeps rounding or a later
        // change from wrapping a loud sample to the opposite sign. The casts keep the two's
        // complement bits, so -1 is stored as 0xffff.
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    return writeFile(path, f);
}

Samples soundCard() {
    Samples s = silence(0.14);
    addFlick(s, 0.0, 1.0, 2600, 11);
    return s;
}

Samples soundCardDeal() {
    Samples s = silence(0.42);
    // The swish of a card sliding across the cloth, rising and falling in pitch.
    Noise rng(23);
    BandPass bp;
    const double swish = 0.30;
    // The swish is shorter than the buffer of 0.42 s, so this loop needs no check against its end;
    // keep it that way when changing either length.
    for (std::size_t i = 0; i < static_cast<std::size_t>(swish * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = t / swish;
        // The squared sine is zero at both ends, so the swish starts and stops without a click.
        // The second factor rises from 0.6 to 1 and moves the weight towards the end.
        const double env = std::pow(std::sin(std::numbers::pi * x), 2.0) * (0.6 + 0.4 * x);
        // The centre climbs from 1400 Hz to 5000 Hz at x = 0.625 and falls back to about 3500 Hz.
        const double centre = 1400 + 3600 * std::sin(std::numbers::pi * x * 0.8);
        s[i] += 0.8 * env * bp.step(rng.next(), centre, 2.2);
    }
    // Starts in the last 30 ms of the swish, so the card seems to land as it stops sliding.
    addFlick(s, 0.27, 0.9, 2200, 29);
    return s;
}

Samples soundHold() {
    Samples s = silence(0.09);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.018);
        // f is multiplied by t again in the sine, so the heard pitch falls twice as fast as f
        // does: f goes from 1500 to 1200, the tone from 1500 to 900 Hz.
        const double f = 1500 - 300 * t / 0.09;
        s[i] = env * (std::sin(2 * std::numbers::pi * f * t) +
                      0.3 * std::sin(2 * std::numbers::pi * 2 * f * t));
    }
    return s;
}

Samples soundMiniCoin() {
    Samples s = silence(0.55);
    addClink(s, 0.0, 1.0, 2250, 41);
    return s;
}

Samples soundSmallCoins() {
    // The last coin strikes at 0.35 s and a clink lasts 0.6 s, which is just this length.
    Samples s = silence(0.95);
    const std::array<std::pair<double, double>, 4> hits{
        {{0.0, 2250}, {0.12, 2480}, {0.21, 2120}, {0.35, 2620}}};
    std::uint32_t seed = 51;
    // A new seed for each coin gives it other phases and another tick. The first one is the
    // loudest.
    for (const auto& [at, pitch] : hits) addClink(s, at, at == 0.0 ? 1.0 : 0.8, pitch, seed++);
    return s;
}

Samples soundBigCoins() {
    Samples s = silence(1.45);
    Noise rng(77);
    // A shower of coins: dense at first, thinning out towards the end.
    double t = 0;
    std::uint32_t seed = 100;
    // Each coin moves t on by at least 0.025 s, so the loop ends. The gaps are 0.025 to 0.055 s at
    // first and about 0.04 s longer near t = 1. The last clinks reach past the buffer, where
    // addClink() cuts them.
    while (t < 1.05) {
        const double amp = rng.uniform(0.45, 1.0) * (1.0 - 0.4 * t);
        addClink(s, t, amp, rng.uniform(1900, 3000), seed++);
        t += rng.uniform(0.025, 0.055) + 0.04 * t;
    }
    // Bed of jingling noise under the clinks.
    BandPass bp;
    // Uses the same generator as the coins, so changing the shower also changes this noise.
    for (std::size_t i = 0; i < static_cast<std::size_t>(1.1 * kRate) && i < s.size(); ++i) {
        const double x = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, x / 0.05) * std::exp(-x / 0.45);
        s[i] += 0.18 * env * bp.step(rng.next(), 5200, 3.0);
    }
    // Ease the tail out.
    const std::size_t tail = static_cast<std::size_t>(0.25 * kRate);
    // Fades over the last quarter of a second, because the clinks cut off at the end of the buffer
    // would otherwise stop too abruptly for the short fade in finish().
    for (std::size_t i = 0; i < tail; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / tail;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong use returns 2, so that a build can tell it from a failed write, which returns 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_assets <outdir>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    // A folder that already exists is no error here, and the form with an error code reports a
    // failure instead of throwing.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "gen_assets: cannot create %s: %s\n", out.string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    // In the lines below the write stands to the left of &&, so it runs even after an earlier
    // failure. One run thus reports every file that could not be written, and a single failure is
    // enough to make the exit code 1.
    bool ok = true;
    const std::array<std::pair<char, Suit>, 4> suits{
        {{'C', Suit::Clubs}, {'D', Suit::Diamonds}, {'H', Suit::Hearts}, {'S', Suit::Spades}}};
    for (const auto& [letter, suit] : suits)
        for (int rank = 1; rank <= 13; ++rank) {
            std::string name(1, letter);
            name += std::to_string(rank);
            name += ".GIF";
            ok = writeGif(out / name, makeCard(suit, rank)) && ok;
        }
    ok = writeGif(out / "Face.GIF", makeBack()) && ok;
    ok = writeGif(out / "HoldB.GIF", makeHoldMarker()) && ok;
    ok = writeGif(out / "dosei.GIF", makeAdviceMarker()) && ok;

    ok = writeWav(out / "Card.wav", soundCard()) && ok;
    ok = writeWav(out / "CardDeal.wav", soundCardDeal()) && ok;
    ok = writeWav(out / "Hold.wav", soundHold()) && ok;
    ok = writeWav(out / "Bigcoin.wav", soundBigCoins()) && ok;
    ok = writeWav(out / "Smcoin.wav", soundSmallCoins()) && ok;
    ok = writeWav(out / "Micoin.wav", soundMiniCoin()) && ok;

    return ok ? 0 : 1;
}
