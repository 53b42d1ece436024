// Token sources for the .x reader: one over the text form, one over the binary form.
//
// Internal to d3dx/xfile/. Both turn their encoding into the same tokens so that one parser
// (document.cpp) builds the document. Type keywords of the binary form (TOKEN_DWORD, TOKEN_ARRAY,
// TOKEN_TEMPLATE...) come out as names spelled as in the text form, and each element of a binary
// integer or float list comes out as its own number token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "d3dx/xfile/document.h"

enum XTokenKind {
    XTOK_END,
    XTOK_ERROR,
    XTOK_NAME,
    XTOK_STRING,
    XTOK_NUMBER,
    XTOK_GUID,
    XTOK_OBRACE,
    XTOK_CBRACE,
    XTOK_OBRACKET,
    XTOK_CBRACKET,
    XTOK_COMMA,
    XTOK_SEMICOLON,
    XTOK_DOT,
    XTOK_OTHER,  // parentheses and angle brackets outside a GUID: never valid where they appear
};

struct XToken {
    XTokenKind kind;
    const char* text;  // name or string characters (not terminated); the raw word for numbers
    std::size_t length;
    double number;
    XFileGuid guid;
};

class XTokenSource {
public:
    virtual ~XTokenSource() {}
    // Fills tok with the next token. On XTOK_ERROR, why() says what was wrong.
    virtual void Next(XToken& tok) = 0;
    virtual const char* Why() const = 0;
    // Where the last token was read, as the reasons of this source write it ("line 12",
    // "offset 340"), so that the parser's own refusals point into the file too.
    virtual void Where(char* out, std::size_t size) const = 0;
    // How many numbers follow the last one with no token between them (the rest of a binary
    // list), so that the parser can take a whole list in one sweep; 0 for text.
    virtual std::size_t NumbersWaiting() const { return 0; }
    // Writes the next n of those numbers as values; n is at most NumbersWaiting().
    virtual void TakeNumbers(XFileValue* out, std::size_t n) { (void)out; (void)n; }
};

class XTextTokens : public XTokenSource {
public:
    XTextTokens(const char* text, std::size_t size);
    void Next(XToken& tok) override;
    const char* Why() const override { return why_; }
    void Where(char* out, std::size_t size) const override;

private:
    bool SkipSpaceAndComments();
    void Fail(XToken& tok, const char* what);
    const char* p_;
    const char* end_;
    int line_;
    char why_[96];
};

class XBinaryTokens : public XTokenSource {
public:
    XBinaryTokens(const std::uint8_t* data, std::size_t size, int floatBits);
    void Next(XToken& tok) override;
    const char* Why() const override { return why_; }
    void Where(char* out, std::size_t size) const override;
    std::size_t NumbersWaiting() const override { return listLeft_; }
    void TakeNumbers(XFileValue* out, std::size_t n) override;

private:
    void NextListElement(XToken& tok);
    void NextToken(XToken& tok);
    bool Need(std::size_t n, XToken& tok);
    void Fail(XToken& tok, const char* what);
    const std::uint8_t* data_;
    std::size_t size_, pos_;
    int floatBits_;
    std::uint32_t listLeft_;  // elements left in the current integer or float list
    bool listIsFloat_;
    char why_[96];
};
