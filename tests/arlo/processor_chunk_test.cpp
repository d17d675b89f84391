// State chunks as a damaged project or a hostile host hands them to the stereo VU processor: each
// either restores what it holds or changes nothing, and none crashes or stalls the host.
#include "ArloHarness.h"
#include "kit/StateChunk.h"

#include <gtest/gtest.h>

#include <string>

// Feeds the stereo VU processor hand-built state chunks and checks both of its parameters after
// each one, using a fresh processor per case. Each case first sets hold and LR/MS to known values,
// frames the case's XML with chunk(), and restores it. It then expects either the value the case
// names or, where the case says kept, the value set before. The cases fall into three groups:
// chunks that are read, chunks read except for an attribute whose text is no finite float, and
// chunks refused whole. Deprecated-declaration warnings are silenced because the test drives the
// processor through the legacy indexed parameter calls.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using namespace veld::arlo;
using namespace veld::arlo::test;

// A chunk in the framework's framing whose header length always matches the text.
juce::MemoryBlock chunk (const std::string& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // The header holds the framework's magic, then the byte count of the text alone, without the
    // zero written after it; MemoryOutputStream writes both ints little-endian.
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.size());
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    out.flush();
    return block;
}

// The element after a comment that brings the whole chunk to `totalBytes`.
std::string paddedTo (int totalBytes, const std::string& element)
{
    // The 9 is the eight header bytes plus the trailing zero, and the 7 is the four bytes of
    // "<!--" plus the three of "-->". For a total of 100 and a 40-byte element, fill is 44, so the
    // text is 4 + 44 + 3 + 40 = 91 bytes and the framed chunk is 100.
    const auto fill = (std::size_t) totalBytes - 9 - element.size() - 7;
    return "<!--" + std::string (fill, 'x') + "-->" + element;
}

std::string repeated (const std::string& s, int times)
{
    std::string r;
    for (int i = 0; i < times; ++i)
        r += s;
    return r;
}

std::string manyAttributes (int count)
{
    std::string r;
    for (int i = 0; i < count; ++i)
        r += " a" + std::to_string (i) + "=\"1\"";
    return r;
}

// These are the values set before each restore, and no case restores either of them, so a
// parameter that was left alone can be told apart from one that was overwritten.
constexpr float holdBefore = 0.75f, lrmsBefore = 0.25f;
constexpr float kept = -99.0f; // the parameter keeps its value

// One case holds its label for failure messages, the XML to frame, and the hold and LR/MS values
// expected after the restore, where kept means the value set before.
struct Case
{
    const char* what;
    std::string xml;
    float hold, lrms;
};

TEST (StateChunk, HostileChunksRestoreOnlyWhatIsCompleteAndNumeric)
{
    freshProcess();

    const std::string tag = "VELDARLOsettings";
    const std::string both = " hold=\"0.5\" LRMS=\"1\"";
    const auto element = "<" + tag + both + "/>";

    // The size cases use paddedTo so the framed chunk is exactly the limit or one byte over it.
    // The 500-deep and 400-attribute cases stay inside the limit, while the 26,000-deep and
    // 50,000-attribute cases go beyond it.
    const Case cases[] {
        // Accepted.
        { "our own form", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + element, 0.5f, 1.0f },
        { "tag in lower case", "<veldarlosettings" + both + "/>", 0.5f, 1.0f },
        { "attribute names in other cases", "<VELDARLOSETTINGS HOLD=\"0.5\" lrms=\"1\"/>", 0.5f, 1.0f },
        { "LRMS alone keeps hold", "<" + tag + " LRMS=\"1\"/>", kept, 1.0f },
        { "no attributes", "<" + tag + "/>", kept, kept },
        { "comments, quotes, spacing, end tag",
          "<!-- a --><?pi x?>\n<" + tag + " hold = '0.5'\tLRMS=\"1\" ></" + tag + ">", 0.5f, 1.0f },
        { "children are not read", "<" + tag + " LRMS=\"1\"><c hold=\"0.5\"/>text<![CDATA[<]]></" + tag + ">", kept, 1.0f },
        { "first of repeated attributes", "<" + tag + " hold=\"0.5\" HOLD=\"0.25\" hold=\"x\"/>", 0.5f, kept },
        { "character references", "<" + tag + " hold=\"0&#46;5\" LRMS=\"&#x31;\"/>", 0.5f, 1.0f },
        { "white space around a number, a plus sign", "<" + tag + " hold=\" 0.5 \" LRMS=\"+1e0\"/>", 0.5f, 1.0f },
        { "tiny and negative values", "<" + tag + " hold=\"-0.5\" LRMS=\"1e-50\"/>", -0.5f, 0.0f },
        { "500 deep, within the size limit",
          "<" + tag + both + ">" + repeated ("<a>", 500) + repeated ("</a>", 500) + "</" + tag + ">", 0.5f, 1.0f },
        { "400 attributes, within the size limit", "<" + tag + manyAttributes (400) + both + "/>", 0.5f, 1.0f },
        { "exactly at the size limit", paddedTo (veld::kit::maxStateChunkBytes, element), 0.5f, 1.0f },

        // Attribute text that is not wholly a finite float: that parameter keeps its value.
        { "empty text", "<" + tag + " hold=\"\" LRMS=\"1\"/>", kept, 1.0f },
        { "letters", "<" + tag + " hold=\"abc\" LRMS=\"1\"/>", kept, 1.0f },
        { "a number with a tail", "<" + tag + " hold=\"1x\" LRMS=\"0.5 1\"/>", kept, kept },
        { "unknown entity", "<" + tag + " hold=\"&zero;.5\" LRMS=\"1&\"/>", kept, kept },
        { "nan and inf", "<" + tag + " hold=\"nan\" LRMS=\"-inf\"/>", kept, kept },
        { "beyond float range", "<" + tag + " hold=\"1e300\" LRMS=\"-3.5e38\"/>", kept, kept },
        { "hexadecimal", "<" + tag + " hold=\"0x1p-1\" LRMS=\"--1\"/>", kept, kept },

        // Refused whole.
        { "another product's tag", "<VELDCORRAsettings" + both + "/>", kept, kept },
        { "a longer tag", "<" + tag + "X" + both + "/>", kept, kept },
        { "cut after an attribute", "<" + tag + both, kept, kept },
        { "cut inside a value", "<" + tag + " hold=\"0.5", kept, kept },
        { "start tag without its end tag", "<" + tag + both + ">", kept, kept },
        { "end tag of a child only", "<" + tag + both + "><a></" + tag + ">", kept, kept },
        { "another end tag", "<" + tag + both + "></Other>", kept, kept },
        { "a zero byte inside the element", "<" + tag + " hold=\"0.5\"" + std::string (1, '\0') + " LRMS=\"1\"/>", kept, kept },
        { "a document type", "<!DOCTYPE x>" + element, kept, kept },
        { "text before the element", "x" + element, kept, kept },
        { "one byte over the size limit", paddedTo (veld::kit::maxStateChunkBytes + 1, element), kept, kept },
        { "26,000 deep (180 KB)",
          "<" + tag + both + ">" + repeated ("<a>", 26000) + repeated ("</a>", 26000) + "</" + tag + ">", kept, kept },
        { "50,000 attributes", "<" + tag + manyAttributes (50000) + both + "/>", kept, kept },
    };

    for (const auto& c : cases)
    {
        // A new processor per case means no case can see a value left by an earlier one.
        VeldArloAudioProcessor p;
        // Index 1 is hold and index 0 is LR/MS, matching the order of the fields in Case.
        p.setParameter (1, holdBefore);
        p.setParameter (0, lrmsBefore);

        const auto block = chunk (c.xml);
        p.setStateInformation (block.getData(), (int) block.getSize());

        // A kept expectation is swapped for the value set above, so the sentinel itself is never
        // compared; the case label is printed when a check fails.
        EXPECT_EQ (p.getParameter (1), c.hold == kept ? holdBefore : c.hold) << c.what;
        EXPECT_EQ (p.getParameter (0), c.lrms == kept ? lrmsBefore : c.lrms) << c.what;
    }
}
} // namespace

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
