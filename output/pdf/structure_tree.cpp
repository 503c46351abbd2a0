// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/structure_tree.h"

#include <charconv>
#include <cstring>

#include "output/pdf/pdf_objects.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

// Writing a small object's bytes straight into a buffer: no string grows
// for each of a statement's hundreds of cells.
char* Put(char* at, std::string_view text) {
  if (text.empty()) return at;  // an empty view may hold no pointer at all
  // No bound is passed in: the caller's buffer must have the room.
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Eleven characters hold the longest int, -2147483648, so the conversion cannot run out of room
// and its error code needs no look. No terminating zero is written.
char* PutNumber(char* at, int number) { return std::to_chars(at, at + 11, number).ptr; }

char* PutReference(char* at, int number) { return Put(PutNumber(at, number), " 0 R"); }

void AppendReference(std::string& out, int number) {
  AppendPdfInteger(out, number);
  out += " 0 R";
}

}  // namespace

StructureTree::StructureTree(PdfObjects& objects) : objects_(objects) {}

int StructureTree::BeginPage(int pageObject) {
  // Numbered with the first page: the document's fixed objects come first.
  if (root_ == 0) {
    root_ = objects_.Reserve();
    document_ = objects_.Reserve();
  }
  // Content opened from here on is recorded against this page, and its MCIDs start again from 0
  // because owners_ is emptied.
  page_ = pageObject;
  owners_.clear();
  // A cell on the new page starts a row of its own, while an open table or paragraph carries on
  // across the break.
  newBand_ = true;
  // The key is the index EndPage will give this page's array, so each page must be ended before
  // the next begins.
  return static_cast<int>(pageArrays_.size());
}

void StructureTree::EndPage() {
  const int array = objects_.Reserve();
  std::string& body = body_;
  body = "[";
  // The index in the array is the MCID: owners 12, 15, 15 give [12 0 R 15 0 R 15 0 R], and MCID 2
  // leads to element 15.
  for (std::size_t i = 0; i < owners_.size(); ++i) {
    if (i > 0) body += ' ';
    AppendReference(body, owners_[i]);
  }
  body += ']';
  objects_.WritePacked(array, body);
  pageArrays_.push_back(array);
  // Content opened between pages would have no page to belong to, so it is left unmarked.
  placed_ = nullptr;
}

StructureTree::Element StructureTree::NewElement(std::string_view type, int parent) {
  Element element;
  // The number is reserved now, since the parent and the page's array refer to the element before
  // it is written.
  element.number = objects_.Reserve();
  element.type = type;
  element.parent = parent;
  return element;
}

// A piece of content as /K names it: the MCID alone when it is on the
// element's page, a marked-content reference when it is not.
void StructureTree::AppendPiece(const Content& piece, int page) {
  if (piece.page == page) {
    AppendPdfInteger(body_, piece.mcid);
    return;
  }
  body_ += "<</Type/MCR/Pg ";
  AppendReference(body_, piece.page);
  body_ += "/MCID ";
  AppendPdfInteger(body_, piece.mcid);
  body_ += ">>";
}

// /Pg is the page of the element's first piece of content.
void StructureTree::WriteElement(const Element& element, std::string_view attributes) {
  // Most elements: one piece of content or none, written on the stack.
  if (element.more.empty() && element.type.size() <= 8 && attributes.size() <= 48) {
    // The longest case is 114 bytes: three numbers of up to 11 characters, the type and attributes
    // at their limits, and the fixed text.
    char buffer[160];
    char* at = Put(Put(buffer, "<</S/"), element.type);
    at = Put(PutReference(Put(at, "/P "), element.parent), attributes);
    // With no piece, /Pg and /K are both left out, as for an empty cell: <</S/TD/P 20 0 R>>.
    if (element.pieces == 1) {
      at = Put(PutReference(Put(at, "/Pg "), element.first.page), "/K ");
      at = PutNumber(at, element.first.mcid);
    }
    at = Put(at, ">>");
    objects_.WritePacked(element.number,
                         std::string_view(buffer, static_cast<std::size_t>(at - buffer)));
    return;
  }
  std::string& body = body_;
  body = "<</S/";
  body += element.type;
  body += "/P ";
  AppendReference(body, element.parent);
  body += attributes;
  if (element.pieces > 0) {
    const int page = element.first.page;
    body += "/Pg ";
    AppendReference(body, page);
    // Only several pieces need an array. A paragraph with MCID 7 on page object 5 and MCID 0 on
    // page object 9 gives /Pg 5 0 R/K[7 <</Type/MCR/Pg 9 0 R/MCID 0>>].
    body += element.pieces > 1 ? "/K[" : "/K ";
    AppendPiece(element.first, page);
    for (const Content& piece : element.more) {
      body += ' ';
      AppendPiece(piece, page);
    }
    if (element.pieces > 1) body += ']';
  }
  body += ">>";
  objects_.WritePacked(element.number, body);
}

void StructureTree::CloseText() {
  if (text_.number == 0) return;
  WriteElement(text_);
  // Number 0 marks the text as closed, so a second close does nothing.
  text_ = Element{};
}

void StructureTree::CloseRow() {
  if (row_.number == 0) return;
  // Every row as wide as the widest: a cell that printed nothing is an
  // empty one.
  if (row_.cells.size() < table_.columns) Cell(row_.header, table_.columns - 1);
  // body_ is shared by all the writers. The row is written out before its cells, because
  // WriteElement may refill body_ for a cell.
  std::string& body = body_;
  body = "<</S/TR/P ";
  AppendReference(body, table_.number);
  body += "/K[";
  for (std::size_t i = 0; i < row_.cells.size(); ++i) {
    if (i > 0) body += ' ';
    AppendReference(body, row_.cells[i].number);
  }
  body += "]>>";
  objects_.WritePacked(row_.number, body);
  for (const Element& cell : row_.cells) {
    WriteElement(cell, row_.header ? "/A<</O/Table/Scope/Column>>" : "");
  }
  table_.rows.push_back(row_.number);
  // The cells' room serves the next row.
  row_.number = 0;
  // This ends the elements placed_ may point to, which is why Place resets placed_ before it
  // closes anything.
  row_.cells.clear();
}

void StructureTree::CloseTable() {
  if (table_.number == 0) return;
  // The last row must close first: it adds its number to table_.rows, and it needs the table's
  // number and width.
  CloseRow();
  std::string& body = body_;
  body = "<</S/Table/P ";
  AppendReference(body, document_);
  body += "/K[";
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    if (i > 0) body += ' ';
    AppendReference(body, table_.rows[i]);
  }
  body += "]>>";
  objects_.WritePacked(table_.number, body);
  table_.number = 0;
  table_.rows.clear();
  table_.columns = 0;
  table_.bodyRows = false;
}

StructureTree::Element& StructureTree::Cell(bool header, std::size_t column) {
  // Cells skipped on the way are made too: column 3 in a row of one cell adds columns 1, 2 and 3,
  // and the first two stay empty unless an item fills them. The returned reference holds until the
  // next cell is added.
  while (row_.cells.size() <= column) {
    Element& cell = row_.cells.emplace_back();
    cell.number = objects_.Reserve();
    cell.type = header ? "TH" : "TD";
    cell.parent = row_.number;
  }
  if (row_.cells.size() > table_.columns) table_.columns = row_.cells.size();
  return row_.cells[column];
}

Role StructureTree::Place(const DrawItem& item) {
  const Role role = RoleOf(item.kind, Role::Auto, item.role);
  placed_ = nullptr;
  // Noted for every item, whatever its role, so a band that opens with a layout item still starts
  // a new row at its first cell.
  if (item.bandStart) newBand_ = true;
  switch (role) {
    case Role::Auto:
    case Role::Layout:
    case Role::Pagination:
      return role == Role::Pagination ? Role::Pagination : Role::Layout;
    case Role::Heading:
    case Role::Paragraph:
    case Role::ParagraphMore:
      // A continued paragraph joins the open text, even from an earlier page; with none open it
      // starts one.
      if (role != Role::ParagraphMore || text_.number == 0) {
        // Opening a text closes the table and a cell closes the text, so only one of the two is
        // open at a time.
        CloseTable();
        CloseText();
        text_ = NewElement(role == Role::Heading ? "H1" : "P", document_);
        documentKids_.push_back(text_.number);
      }
      placed_ = &text_;
      return role;
    case Role::HeaderCell:
    case Role::Cell: {
      const bool header = role == Role::HeaderCell;
      CloseText();
      // A header row after rows of data starts another table.
      if (header && table_.bodyRows) CloseTable();
      if (table_.number == 0) {
        table_.number = objects_.Reserve();
        // Listed when opened, not when written, which keeps the document's children in reading
        // order.
        documentKids_.push_back(table_.number);
        newBand_ = true;
      }
      // A band printed is a row; so is a cell whose place is taken.
      if (newBand_ || row_.number == 0 || row_.header != header ||
          (item.column < row_.cells.size() && row_.cells[item.column].pieces > 0)) {
        CloseRow();
        row_.number = objects_.Reserve();
        row_.header = header;
      }
      newBand_ = false;
      if (!header) table_.bodyRows = true;
      placed_ = &Cell(header, item.column);
      return role;
    }
  }
  return Role::Layout;
}

void StructureTree::OpenContent(std::string& out) {
  // Items without an element of their own get no marks.
  if (placed_ == nullptr) return;
  // The next free index in owners_ is the MCID, so the number in the page's content and the place
  // in its parent tree array agree.
  const int mcid = static_cast<int>(owners_.size());
  owners_.push_back(placed_->number);
  placed_->Add(Content{page_, mcid});
  char buffer[48];
  char* at = Put(Put(buffer, "/"), placed_->type.substr(0, 8));
  // Only the opening operator is written here, such as /TD <</MCID 3>>BDC.
  at = Put(PutNumber(Put(at, "<</MCID "), mcid), ">>BDC\n");
  out.append(buffer, at);
}

std::string StructureTree::Finish() {
  // Whatever is still open must be written first. At least one page must have begun, since
  // BeginPage reserves the root and the document.
  CloseText();
  CloseTable();
  std::string& body = body_;
  body = "<</S/Document/P ";
  AppendReference(body, root_);
  body += "/K[";
  for (std::size_t i = 0; i < documentKids_.size(); ++i) {
    if (i > 0) body += ' ';
    AppendReference(body, documentKids_[i]);
  }
  body += "]>>";
  objects_.WritePacked(document_, body);
  const int parentTree = objects_.Reserve();
  body = "<</Nums[";
  for (std::size_t i = 0; i < pageArrays_.size(); ++i) {
    if (i > 0) body += ' ';
    // Keys run from 0 in page order, matching what BeginPage returned and ascending as a number
    // tree requires.
    AppendPdfInteger(body, static_cast<long long>(i));
    body += ' ';
    AppendReference(body, pageArrays_[i]);
  }
  body += "]>>";
  objects_.WritePacked(parentTree, body);
  body = "<</Type/StructTreeRoot/K ";
  AppendReference(body, document_);
  body += "/ParentTree ";
  AppendReference(body, parentTree);
  body += "/ParentTreeNextKey ";
  AppendPdfInteger(body, static_cast<long long>(pageArrays_.size()));
  body += ">>";
  objects_.WritePacked(root_, body);
  std::string entries = "/StructTreeRoot ";
  AppendReference(entries, root_);
  entries += "/MarkInfo<</Marked true>>";
  return entries;
}

}  // namespace billprint
