// The palette manager and its documents: a built palette prints as
// well-formed XML, activating an entry reaches its class's callback with the
// entry's object data, and what is not registered is refused.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxuihelp/pal.h"
#include "support/host_fixture.h"

namespace {

// A small XML reader for what the palette prints: elements with attributes,
// texts and entity references; it throws on anything not well-formed.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    // The pieces of text between child elements are joined here, each with the spaces and newlines
    // at its ends cut off.
    std::string text;
    // A vector of the type still being defined is allowed since C++17, provided the type is
    // complete before a member of the vector is used.
    std::vector<Element> children;
};

// A recursive descent reader over one string. Every method starts at at_ and leaves it just behind
// what it has read, so the order of the calls is the grammar. Anything unexpected throws
// std::runtime_error, which the test turns into a failure that shows the text. Comments and CDATA
// sections are not understood: after "<" a name is required, and "!" does not begin one.
class Reader {
public:
    explicit Reader(const std::string& xml) : s_(xml) {}

    Element document() {
        skip_space();
        // The declaration is optional and skipped without looking at its contents.
        if (s_.compare(at_, 5, "<?xml") == 0) at_ = s_.find("?>", at_) + 2;
        skip_space();
        Element root = element();
        skip_space();
        if (at_ != s_.size()) throw std::runtime_error("text after the top element");
        return root;
    }

private:
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // can hold.
    void skip_space() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    void expect(char c) {
        if (at_ >= s_.size() || s_[at_] != c) throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(at_));
        ++at_;
    }
    std::string name() {
        const std::size_t from = at_;
        while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) || s_[at_] == '_' || s_[at_] == ':' || s_[at_] == '-' || s_[at_] == '.')) ++at_;
        if (at_ == from) throw std::runtime_error("expected a name at " + std::to_string(at_));
        return s_.substr(from, at_ - from);
    }
    // Turns the five named entities back into characters, so "Pad &amp; x" gives "Pad & x".
    // Numeric references such as "&#38;" are not in the table and throw.
    std::string decoded(const std::string& raw) {
        static const std::map<std::string, char> entities{{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') throw std::runtime_error("a bare < in a text");
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t end = raw.find(';', i);
            if (end == std::string::npos || !entities.count(raw.substr(i + 1, end - i - 1))) throw std::runtime_error("a bad entity");
            out += entities.at(raw.substr(i + 1, end - i - 1));
            // The loop's own increment then steps past the semicolon.
            i = end;
        }
        return out;
    }
    Element element() {
        Element e;
        expect('<');
        e.name = name();
        for (;;) {
            skip_space();
            if (s_.compare(at_, 2, "/>") == 0) {
                at_ += 2;
                return e;
            }
            // At the very end of the text this reads the null character a const std::string has
            // there, so control goes on to name(), which throws.
            if (s_[at_] == '>') break;
            const std::string attribute = name();
            expect('=');
            expect('"');
            const std::size_t end = s_.find('"', at_);
            // emplace leaves an existing entry alone and answers false, which is how a repeated
            // attribute is noticed.
            if (!e.attributes.emplace(attribute, decoded(s_.substr(at_, end - at_))).second) throw std::runtime_error("a repeated attribute");
            at_ = end + 1;
        }
        expect('>');
        for (;;) {
            const std::size_t next = s_.find('<', at_);
            if (next == std::string::npos) throw std::runtime_error("element " + e.name + " is not closed");
            std::string text = decoded(s_.substr(at_, next - at_));
            text.erase(0, text.find_first_not_of(" \n"));
            // For a blank piece the erase above has already emptied the text. find_last_not_of
            // then gives npos, and npos + 1 wraps to 0, so erasing an empty string from 0 is
            // harmless.
            text.erase(text.find_last_not_of(" \n") + 1);
            e.text += text;
            at_ = next;
            if (s_.compare(at_, 2, "</") == 0) {
                at_ += 2;
                if (name() != e.name) throw std::runtime_error("element " + e.name + " closed by another name");
                expect('>');
                return e;
            }
            // The recursion starts at the child's "<" and returns just behind its end, where the
            // search for this element's next piece of text goes on.
            e.children.push_back(element());
        }
    }

    // Only a reference is kept, so the string must outlive the reader.
    const std::string& s_;
    std::size_t at_ = 0;
};

// The activation callback is a plain function and gets no pointer to the test, so it records its
// calls in this list. The list lasts as long as the process, and SetUp therefore clears it.
std::vector<std::string>& activated() {
    static std::vector<std::string> a;
    return a;
}

// Finds the Feature element among the children of the entry's object data and records its text, or
// "?" if there is none. The text is a block of its own: it is copied into the list before SM_free
// releases it.
logical on_activate(QJXML_node_t object_data, unsigned, const PAL_point_s*, unsigned) {
    char* feature = nullptr;
    for (QJXML_node_t c = pvtbl_qjxml->first_child_element(object_data); c; c = pvtbl_qjxml->next_sibling(c))
        if (std::string(pvtbl_qjxml->node_name(c)) == "Feature") feature = PAL_ask_node_text(c);
    activated().push_back(feature ? feature : "?");
    SM_free(feature);
    return true;
}

// The second and third names hold characters that XML must escape, so they come back intact only
// if printing and reading both treat them properly.
const std::vector<std::string> kFeatures = {"Rib", "Boss <small>", "Pad & \"Pocket\""};

// Runs when the window is created and fills the palette: each entry holds an ObjectData element,
// which names the entry class and holds the Feature text that the callback reads. The name is the
// one given to PAL_create_dynamic_window, so "parts" becomes the title.
int build(XERCES_DOM_ctx* context, const char* name, const char*) {
    QJXML_document_t document = pvtbl_qjxml->document_of_context(context);
    QJXML_node_t palette = PAL_create_empty_palette(context, name, name, nullptr, "QJ_APP_MODELING, QJ_APP_STUDIO");
    PAL_set_palette_bitmap(palette, "userdefined");
    for (std::size_t i = 0; i < kFeatures.size(); ++i) {
        const std::string id = "id" + std::to_string(i);
        QJXML_node_t entry = PAL_create_entry_node(context, id.c_str(), kFeatures[i].c_str(), nullptr, nullptr, nullptr,
                                                   "preview.cgm", "CGM");
        QJXML_node_t data = pvtbl_qjxml->create_element(document, "ObjectData");
        // The last entry names a class that is not registered. The palette is still built and
        // printed with it; only activating the entry is refused.
        pvtbl_qjxml->set_attribute(data, "class", i == 2 ? "Unregistered" : "UserDefinedFeature");
        QJXML_node_t feature = pvtbl_qjxml->create_element(document, "Feature");
        pvtbl_qjxml->append_child(feature, pvtbl_qjxml->create_text_node(document, kFeatures[i].c_str()));
        pvtbl_qjxml->append_child(data, feature);
        pvtbl_qjxml->append_child(entry, data);
        pvtbl_qjxml->append_child(palette, entry);
    }
    return 0;
}

class PaletteTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        activated().clear();
        PAL_entry_class_data_s entry_class;
        PAL_init_entry_class_data(&entry_class, "UserDefinedFeature", on_activate);
        entry_class.display_name = "User Defined Feature";
        ASSERT_EQ(PAL_register_entry_class(&entry_class), 0);
        PAL_dynamic_module_data_s module;
        PAL_init_dynamic_module_data(&module, "UDF_PAL");
        ASSERT_EQ(PAL_register_dynamic_palette_module(&module, 0, build), 0);
        // This comes last because it runs the module's builder, so the module must already be
        // registered.
        window = PAL_create_dynamic_window("UDF_PAL", "parts");
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        hx::palette::close(window);
        HostTest::TearDown();
    }
    void* window = nullptr;
};

TEST_F(PaletteTest, AThreeEntryPalettePrintsAsWellFormedXml) {
    const std::string xml = hx::palette::print(window);
    Element palette;
    // The reader's exceptions end the test here, with the printed text in the message, before the
    // checks index into the tree.
    ASSERT_NO_THROW(palette = Reader(xml).document()) << xml;
    EXPECT_EQ(palette.name, "Palette");
    EXPECT_EQ(palette.attributes["title"], "parts");
    EXPECT_EQ(palette.attributes["bitmap"], "userdefined");
    ASSERT_EQ(palette.children.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Element& entry = palette.children[i];
        EXPECT_EQ(entry.name, "PaletteEntry");
        EXPECT_EQ(entry.attributes.at("id"), "id" + std::to_string(i));
        EXPECT_EQ(entry.attributes.at("title"), kFeatures[i]);
        EXPECT_EQ(entry.attributes.count("url"), 0u) << "an absent text gives no attribute";
        ASSERT_EQ(entry.children.size(), 1u);
        EXPECT_EQ(entry.children[0].children.at(0).text, kFeatures[i]);
    }
}

TEST_F(PaletteTest, ActivatingAnEntryReachesItsClassWithItsObjectData) {
    std::string why;
    // An entry can be activated by its title or by its id. "id0" is the first entry, so Rib is
    // recorded after Boss.
    EXPECT_EQ(hx::palette::activate("Boss <small>", &why), 1);
    EXPECT_EQ(hx::palette::activate("id0", &why), 1);
    EXPECT_EQ(activated(), (std::vector<std::string>{"Boss <small>", "Rib"}));

    // The entry exists, but its class has no callback. The answer is -1 with the reason in why,
    // and the list of activations stays at two.
    EXPECT_EQ(hx::palette::activate("Pad & \"Pocket\"", &why), -1);
    EXPECT_NE(why.find("\"Unregistered\" is not registered"), std::string::npos);
    EXPECT_EQ(hx::palette::activate("Slot", &why), -1);
    EXPECT_EQ(activated().size(), 2u);
}

TEST_F(PaletteTest, RegistrationsAndWindowsItCannotMakeAreRefused) {
    PAL_entry_class_data_s again;
    PAL_init_entry_class_data(&again, "UserDefinedFeature", on_activate);
    EXPECT_EQ(PAL_register_entry_class(&again), PAL_ERR_REGISTERED);
    PAL_init_entry_class_data(&again, "NoCallback", nullptr);
    EXPECT_EQ(PAL_register_entry_class(&again), PAL_ERR_BAD_ARGUMENT);
    EXPECT_EQ(PAL_create_dynamic_window("NO_SUCH_PAL", "parts"), nullptr);
    // Asking again for the same module and name gives the same window, so the number of open
    // windows stays 1.
    EXPECT_EQ(PAL_create_dynamic_window("UDF_PAL", "parts"), window) << "an open palette is shown again";
    EXPECT_EQ(hx::palette::open_windows(), 1u);
}

TEST(DocumentTest, AppendingThatWouldBreakTheTreeIsRefused) {
    XERCES_DOM_ctx* context = hx::xml::new_context();
    XERCES_DOM_ctx* other = hx::xml::new_context();
    QJXML_document_t document = hx::xml::document_of(context);
    QJXML_node_t a = pvtbl_qjxml->create_element(document, "a");
    QJXML_node_t b = pvtbl_qjxml->create_element(document, "b");
    QJXML_node_t text = pvtbl_qjxml->create_text_node(document, "t");
    QJXML_node_t foreign = pvtbl_qjxml->create_element(hx::xml::document_of(other), "c");
    ASSERT_EQ(pvtbl_qjxml->append_child(a, b), 0);
    // b already hangs below a, so putting a below b would close a loop.
    EXPECT_EQ(pvtbl_qjxml->append_child(b, a), QJXML_ERR_HIERARCHY);
    // b has a parent already, and appending it a second time is refused even though that parent is
    // a.
    EXPECT_EQ(pvtbl_qjxml->append_child(a, b), QJXML_ERR_HIERARCHY);
    EXPECT_EQ(pvtbl_qjxml->append_child(text, a), QJXML_ERR_HIERARCHY);
    // A node belongs to the document that created it and cannot be hung into a tree of another
    // one.
    EXPECT_EQ(pvtbl_qjxml->append_child(a, foreign), QJXML_ERR_BAD_NODE);
    // An XML name may not begin with a digit, so no element is made and null is returned.
    EXPECT_EQ(pvtbl_qjxml->create_element(document, "1bad"), nullptr);
    EXPECT_EQ(pvtbl_qjxml->set_attribute(a, "", "x"), QJXML_ERR_BAD_NAME);
    hx::xml::delete_context(other);
    hx::xml::delete_context(context);
    EXPECT_EQ(hx::xml::live_documents(), 0u);
}

}  // namespace
