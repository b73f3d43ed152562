// `map`: the SVG is well-formed XML with exactly one circle per star in use,
// each at its place, in its owner's colour and named in a label.
#include "map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game_text.h"
#include "sample/generate.h"
#include "xml_check.h"

namespace korvane::tools {
namespace {

using testing::XmlElement;
using testing::XmlReader;

std::unique_ptr<XmlElement> parsed(const std::string& svg) {
    XmlReader reader(svg);
    auto root = reader.parse();
    EXPECT_NE(root, nullptr) << reader.error();
    return root;
}

std::vector<const XmlElement*> stars_of(const XmlElement& panel) {
    std::vector<const XmlElement*> out;
    for (const auto* g : panel.all("g"))
        if (g->attributes.contains("class") && g->attributes.at("class") == "star") out.push_back(g);
    return out;
}

const XmlElement* child(const XmlElement& e, std::string_view name) {
    for (const auto& c : e.children)
        if (c->name == name) return c.get();
    return nullptr;
}

class MapTest : public ::testing::Test {
protected:
    SaveGame game = make_sample_game(5);
};

TEST_F(MapTest, EveryStarInUseIsOneCircleInItsOwnersColourWithItsName) {
    game.star_n = 20;
    game.star[4].owner = -1;
    game.star[5].owner = 12;  // not a slot: drawn as no owner
    const auto root = parsed(galaxy_svg({{"save5.gam", &game}}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "svg");
    EXPECT_EQ(root->attributes.at("xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(root->all("circle").size(), 20u);  // the legend and the markers use no circles
    const auto stars = stars_of(*root);
    ASSERT_EQ(stars.size(), 20u);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const s_star_data& s = game.star[i];
        EXPECT_EQ(stars[i]->attributes.at("data-index"), std::to_string(i));
        const XmlElement* circle = child(*stars[i], "circle");
        const XmlElement* label = child(*stars[i], "text");
        ASSERT_TRUE(circle && label);
        EXPECT_EQ(circle->attributes.at("fill"), owner_colour(s.owner)) << "star " << i;
        EXPECT_EQ(label->text, text(s.name));
    }
    EXPECT_EQ(owner_colour(-1), owner_colour(12));
    EXPECT_EQ(child(*stars[4], "circle")->attributes.at("fill"), "#9e9e9e");
    std::set<std::string_view> colours;
    for (int k = 0; k < 8; ++k) colours.insert(owner_colour(k));
    EXPECT_EQ(colours.size(), 8u);  // eight distinct player colours
    EXPECT_FALSE(colours.contains(owner_colour(-1)));
}

TEST_F(MapTest, StarsKeepTheirRelativePlaces) {
    game.star_n = 3;
    game.star[0].x = 0, game.star[0].y = 0;
    game.star[1].x = 100, game.star[1].y = 0;
    game.star[2].x = 100, game.star[2].y = 50;
    const auto root = parsed(galaxy_svg({{"g", &game}}));
    ASSERT_NE(root, nullptr);
    const auto circles = root->all("circle");
    ASSERT_EQ(circles.size(), 3u);
    const auto at = [&](std::size_t i, const char* axis) { return std::stod(circles[i]->attributes.at(axis)); };
    EXPECT_LT(at(0, "cx"), at(1, "cx"));
    EXPECT_DOUBLE_EQ(at(1, "cx"), at(2, "cx"));
    EXPECT_DOUBLE_EQ(at(0, "cy"), at(1, "cy"));
    EXPECT_LT(at(1, "cy"), at(2, "cy"));
    // One scale for both axes: 100 across is twice 50 down.
    EXPECT_NEAR(at(1, "cx") - at(0, "cx"), 2 * (at(2, "cy") - at(1, "cy")), 0.2);
}

TEST_F(MapTest, SpecialsAreMarkedBesideTheirStars) {
    game.star_n = 10;
    for (auto& s : game.star) s.system_special = 0;
    game.star[2].system_special = 9;
    game.star[3].system_special = 9;
    game.star[7].system_special = 10;
    game.star[8].system_special = 3;
    const auto root = parsed(galaxy_svg({{"g", &game}}));
    ASSERT_NE(root, nullptr);
    const auto stars = stars_of(*root);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const bool monsters = child(*stars[i], "path") != nullptr;
        const bool artifacts = child(*stars[i], "polygon") != nullptr;
        const bool other = child(*stars[i], "rect") != nullptr;
        EXPECT_EQ(monsters, i == 2 || i == 3) << i;
        EXPECT_EQ(artifacts, i == 7) << i;
        EXPECT_EQ(other, i == 8) << i;
    }
}

TEST_F(MapTest, NamesAreEscapedSoAnyTextStaysWellFormed) {
    game.star_n = 9;
    game.star[1].name = {};
    const char hostile[] = "<A&B> \"q\" '\x01";
    std::memcpy(game.star[1].name.data(), hostile, sizeof hostile);
    set_text(game.player[0].name, "Me & <you>");
    const std::string svg = galaxy_svg({{"before: \"x\" <y>", &game}});
    const auto root = parsed(svg);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(child(*stars_of(*root)[1], "text")->text, "<A&B> \"q\" '?");
    EXPECT_NE(svg.find("0 Me &amp; &lt;you&gt;"), std::string::npos);
}

TEST_F(MapTest, TwoGamesAreTwoPanelsSideBySideOnOneScale) {
    SaveGame after = game;
    after.star_n = 30;
    after.star[3].owner = 6;
    const auto root = parsed(galaxy_svg({{"before: save5.gam", &game}, {"after: save6.gam", &after}}));
    ASSERT_NE(root, nullptr);
    std::vector<const XmlElement*> panels;
    for (const auto* g : root->all("g"))
        if (g->attributes.contains("class") && g->attributes.at("class") == "panel") panels.push_back(g);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]->attributes.at("transform"), "translate(0 0)");
    EXPECT_EQ(panels[1]->attributes.at("transform"), "translate(640 0)");
    EXPECT_EQ(root->attributes.at("width"), "1280");
    const auto before_stars = stars_of(*panels[0]), after_stars = stars_of(*panels[1]);
    EXPECT_EQ(before_stars.size(), static_cast<std::size_t>(game.star_n));
    EXPECT_EQ(after_stars.size(), 30u);
    EXPECT_EQ(root->all("circle").size(), static_cast<std::size_t>(game.star_n) + 30u);
    // The same star at the same place in both panels.
    EXPECT_EQ(child(*before_stars[3], "circle")->attributes.at("cx"),
              child(*after_stars[3], "circle")->attributes.at("cx"));
    EXPECT_EQ(child(*after_stars[3], "circle")->attributes.at("fill"), owner_colour(6));
    EXPECT_NE(child(*panels[1], "text")->text.find("after: save6.gam"), std::string::npos);
}

TEST(XmlChecker, RefusesDocumentsThatAreNotWellFormed) {
    for (const char* bad :
         {"<a><b></a></b>", "<a x=1/>", "<a>&nope;</a>", "<a>1 < 2</a>", "<a/><b/>", "<a x=\"1\" x=\"2\"/>", "<a>"}) {
        XmlReader reader(bad);
        EXPECT_EQ(reader.parse(), nullptr) << bad;
        EXPECT_FALSE(reader.error().empty()) << bad;
    }
    XmlReader good("<?xml version=\"1.0\"?>\n<a x='1'><!-- c --><b>t &amp; u</b></a>\n");
    const auto root = good.parse();
    ASSERT_NE(root, nullptr) << good.error();
    EXPECT_EQ(root->all("b")[0]->text, "t & u");
}

}  // namespace
}  // namespace korvane::tools
