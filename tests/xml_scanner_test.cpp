// The XML scanner of the large .xlsx parts against libexpat: every document
// below must be taken or refused by both, and a document taken must give
// the same elements, attributes and text, however it is cut into pieces.
#include "exchange/formats/xml_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "exchange/formats/xml_stream.h"
#include "xml_recorder.h"

namespace orvanel {
namespace {

// What one reader made of a document. A refusal carries an empty log, so whatever a reader
// reported before it threw is dropped, and two refusals compare equal even if the readers gave up
// at different places.
struct Outcome {
  bool taken;
  std::string log;  // of a document taken
};

// Feeds the whole document in one call marked as the last. Only XmlError counts as a refusal; an
// exception of another type leaves the function and fails the test.
Outcome ByExpat(std::string_view document) {
  XmlRecorder recorder;
  // The recorder is a handler of both readers; the cast picks its XmlHandler side, whose overloads
  // pass on to the plain ones, so both readers write their logs in one form.
  XmlStream xml(static_cast<XmlHandler&>(recorder));
  try {
    xml.Feed(document.data(), document.size(), true);
  } catch (const XmlError&) {
    return {false, {}};
  }
  return {true, recorder.log};
}

// The document fed in pieces of the given size (0: whole).
Outcome ByScanner(std::string_view document, std::size_t piece) {
  XmlRecorder recorder;
  XmlScanner scanner(recorder);
  try {
    if (piece == 0) {
      scanner.Feed(document.data(), document.size(), true);
    } else {
      // An empty document never enters this loop, so the scanner then sees only the closing call
      // below.
      for (std::size_t at = 0; at < document.size(); at += piece) {
        // The last piece may be shorter: 10 bytes in pieces of 7 are fed as 7 and 3. Without the
        // minimum the scanner would be given bytes past the end.
        const std::size_t size = std::min(piece, document.size() - at);
        scanner.Feed(document.data() + at, size, false);
      }
      // No piece is marked as last, so the end comes as a call of its own without bytes. The
      // scanner must then settle what it still holds, such as a CR that might have been followed
      // by LF, or an element left open.
      scanner.Feed(document.data() + document.size(), 0, true);
    }
  } catch (const XmlError&) {
    return {false, {}};
  }
  return {true, recorder.log};
}

// Nested(2) gives "<a><a></a></a>": one root with one element inside each other, so only the depth
// can decide whether it is taken.
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return open + close;
}

TEST(XmlScannerTest, TakesAndRefusesWhatLibexpatDoes) {
  struct Case {
    const char* what;
    std::string document;
    bool taken;
  };
  // Each row is a name for failure messages, the document and the verdict expected of both
  // readers. Documents are built from C literals, so they cannot hold a zero byte, and a hex
  // escape must be followed by something other than a hex digit, as in "\x01</a>", or it would
  // swallow that digit. The rows with depths 256 and 257 pin the nesting limit from both sides.
  const Case cases[] = {
      {"elements, attributes and text", "<a x=\"1\" y='2'>t<b/>u</a>", true},
      {"a mark and a declaration",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes'?><a/>", true},
      {"a declaration of version alone", "<?xml version='1.0' ?>\n<a/>", true},
      {"references in text and values",
       "<a v=\"&lt;&#65;&#x42;&amp;&quot;&apos;\">&lt;&gt;&amp;&quot;&apos;&#1046;&#x1F600;&#0065;</a>",
       true},
      {"line ends and white space of values", "<a v=\"1\r\n2\t3\n4\r5&#9;6&#10;\">x\r\ny\rz\n\r</a>", true},
      {"a CR at the very end of the text", "<a>x\r</a>", true},
      {"character data sections", "<a><![CDATA[<b>&amp;]]]><![CDATA[1\r\n2]]><![CDATA[]]></a>", true},
      {"comments and instructions", "<?pi data?><!-- c --><a><!--x--><?p?><?q  r ?>t</a><!-- after -->\n",
       true},
      {"prefixes", "<x:a xmlns:x=\"urn:x\" xmlns:y=\"urn:y\" x:v=\"1\" y:v=\"2\" v=\"3\"><x:b/><y:c/></x:a>",
       true},
      {"a prefix bound again inside", "<a xmlns:p='u1'><b xmlns:p='u2' p:x='1'/><p:c/></a>", true},
      {"default namespaces", "<a xmlns=\"urn:a\"><b xmlns=\"\"/></a>", true},
      {"the xml prefix",
       "<a xml:space=\"preserve\" xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"> x </a>", true},
      {"letters beyond ASCII", "<ё атр=\"я€\">€𝄞Ж</ё>", true},
      {"brackets and > in text", "<a v='>'>]] ]>x]>]</a>", true},
      {"quotes inside values", "<a v=\"'\" w='\"'/>", true},
      {"white space around the root and in end tags", "\n <a></a \n> \r\n", true},
      {"nesting as deep as allowed", Nested(256), true},
      {"a tab and a DEL", "<a>\t\x7F</a>", true},

      {"nothing", "", false},
      {"white space alone", "  \n", false},
      {"an element left open", "<a>", false},
      {"a wrong end tag", "<a></b>", false},
      {"an end tag alone", "</a>", false},
      {"two roots", "<a/><b/>", false},
      {"text before the root", "t<a/>", false},
      {"text after the root", "<a/>t", false},
      {"a reference after the root", "<a/>&amp;", false},
      {"an undefined entity", "<a>&nbsp;</a>", false},
      {"a reference without its ;", "<a>&amp b</a>", false},
      {"a reference to nothing", "<a>&;</a>", false},
      {"a reference to character 0", "<a>&#0;</a>", false},
      {"a reference to a control", "<a>&#1;</a>", false},
      {"a reference to a surrogate", "<a>&#xD800;</a>", false},
      {"a reference past Unicode", "<a>&#1114112;</a>", false},
      {"a reference of no digits", "<a>&#x;</a>", false},
      {"a reference in capital X", "<a>&#X41;</a>", false},
      {"a control character", "<a>\x01</a>", false},
      {"a control character in a value", "<a v='\x02'/>", false},
      {"a cut UTF-8 sequence", "<a>\xD0</a>", false},
      {"an overlong sequence", "<a>\xC0\x80</a>", false},
      {"a surrogate in UTF-8", "<a>\xED\xA0\x80</a>", false},
      {"U+FFFE", "<a>\xEF\xBF\xBE</a>", false},
      {"a stray continuation byte", "<a>\x80</a>", false},
      {"]]> in text", "<a>]]></a>", false},
      {"an attribute twice", "<a x='1' x='2'/>", false},
      {"an attribute of one namespace twice", "<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>", false},
      {"a value without quotes", "<a x=1/>", false},
      {"< in a value", "<a x='<'/>", false},
      {"attributes without space between", "<a x='1'y='2'/>", false},
      {"an attribute without value", "<a x/>", false},
      {"an unbound element prefix", "<p:a/>", false},
      {"an unbound attribute prefix", "<a p:x='1'/>", false},
      {"a prefix bound to nothing", "<a xmlns:p=''/>", false},
      {"the xmlns prefix declared", "<a xmlns:xmlns='u'/>", false},
      {"a name that ends in a colon", "<a:/>", false},
      {"a name of two colons", "<a xmlns:a='u'><a:b:c/></a>", false},
      {"a name that starts with a digit", "<1a/>", false},
      {"a document type", "<!DOCTYPE a><a/>", false},
      {"a document type with entities", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", false},
      {"-- in a comment", "<a><!-- a -- b --></a>", false},
      {"a comment that ends in --->", "<a><!-- a ---></a>", false},
      {"an XML declaration inside", "<a><?xml version='1.0'?></a>", false},
      {"an XML declaration after white space", " <?xml version='1.0'?><a/>", false},
      {"an instruction's target followed by ? but no >", "<?x?l data?><a/>", false},
      {"an instruction's target followed by ? but no > inside", "<a><?p?q?></a>", false},
      {"an unclosed character data section", "<a><![CDATA[x</a>", false},
      {"character data outside the root", "<![CDATA[x]]><a/>", false},
      {"an unknown declaration", "<a><!ELEMENT a ANY></a>", false},
      {"a tag that is never closed", "<a><b", false},
      {"a bad end of a tag", "<a/ >", false},
      {"nesting deeper than allowed", Nested(257), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome expat = ByExpat(c.document);
    // Stops the test at once, since a row that libexpat contradicts is no measure for the scanner.
    // The checks below are EXPECTs, so one failing size does not hide the others.
    ASSERT_EQ(expat.taken, c.taken) << "libexpat's own verdict";
    // Whole, then byte by byte, which cuts inside every tag, reference and multibyte character,
    // then by 7, where a piece can hold the end of one token and the start of another.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      const Outcome scanned = ByScanner(c.document, piece);
      EXPECT_EQ(scanned.taken, c.taken) << "pieces of " << piece;
      // For a document taken, this compares the events themselves; texts cut at different places
      // still match because the recorder runs them together.
      EXPECT_EQ(scanned.log, expat.log) << "pieces of " << piece;
    }
  }
}

// A part in another encoding than UTF-8 goes through libexpat, whose events
// reach the handler as the scanner would give them.
TEST(XmlScannerTest, OtherEncodingsAreReadThroughLibexpat) {
  const std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\t&amp;\">\xE9&lt;]]&gt;\r\n</a>";
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("<a v='1'>x</a>")) utf16 += std::string{c, '\0'};
  // Attributes of a namespace keep it, whatever prefix names it.
  const std::string namespaced =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" p:v=\"1\" "
      "q:v=\"2\" w=\"3\"><b xmlns:p=\"urn:other\" p:v=\"4\"/></a>";
  const std::pair<std::string, std::string> cases[] = {
      {latin1, "<a v=[\xC3\xA9 &]>\xC3\xA9<]]>\n</a>"},
      {utf16, "<a v=[1]>x</a>"},
      {namespaced, "<a {urn:p}v=[1] {urn:q}v=[2] w=[3]><b {urn:other}v=[4]></b></a>"},
  };
  for (const auto& [documentText, expected] : cases) {
    const std::string& document = documentText;  // a lambda cannot take a structured binding
    XmlRecorder direct;
    XmlScanner scanner(direct);
    EXPECT_THROW(scanner.Feed(document.data(), document.size(), true), XmlScanUnsupported);
    EXPECT_TRUE(direct.log.empty()) << "told of something before it gave up";
    XmlRecorder recorder;
    ScanThroughExpat(recorder, [&](const auto& feed) { feed(document.data(), document.size(), true); });
    EXPECT_EQ(recorder.log, expected);
  }
}

}  // namespace
}  // namespace orvanel
