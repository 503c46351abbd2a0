// SPDX-License-Identifier: Apache-2.0
#pragma once
// The structure tree of a tagged document, built as its pages are written:
// one Document holding, in reading order, a heading (H1) or paragraph (P)
// for each title and text, and one Table for each run of table rows, however
// many pages it spans (a row of TH with /Scope /Column for a header row, a
// TR of TD for each row printed, a cell that prints nothing an empty TD).
// The roles come with the page's items (Role); the tree only follows them.
// Each element is written once nothing more can join it, so a long document
// holds only its open elements and one object number per table row; the
// parent tree gets one array per page, written with the page.
#include <string>
#include <string_view>
#include <vector>

#include "engine/page_items.h"
#include "output/pdf/page_content.h"

namespace billprint {

class PdfObjects;

class StructureTree : public ContentMarks {
 public:
  explicit StructureTree(PdfObjects& objects);

  // Starts the page with the given object; returns its /StructParents key.
  int BeginPage(int pageObject);
  // The page's content is written: its array of the parent tree is too.
  void EndPage();

  Role Place(const DrawItem& item) override;
  void OpenContent(std::string& out) override;

  // Writes the elements still open and the tree's root; returns the
  // catalog's entries for it ("/StructTreeRoot n 0 R/MarkInfo<<...>>").
  std::string Finish();

 private:
  // A piece of an element's content: a marked-content sequence on a page.
  struct Content {
    int page;  // the page's object
    int mcid;
  };
  // Most elements have one piece of content: it is held in place, any
  // further ones beside it.
  struct Element {
    int number = 0;  // 0: none open
    std::string_view type;
    int parent = 0;
    int pieces = 0;
    Content first{};
    std::vector<Content> more;
    void Add(Content piece) {
      if (pieces++ == 0) {
        first = piece;
      } else {
        more.push_back(piece);
      }
    }
  };
  struct Table {
    int number = 0;  // 0: none open
    std::vector<int> rows;
    std::size_t columns = 0;  // the widest row so far
    bool bodyRows = false;    // rows of TD after the header
  };
  struct Row {
    int number = 0;  // 0: none open
    bool header = false;
    std::vector<Element> cells;
  };

  Element NewElement(std::string_view type, int parent);
  void AppendPiece(const Content& piece, int page);
  void WriteElement(const Element& element, std::string_view attributes = {});
  void CloseText();
  void CloseRow();
  void CloseTable();
  Element& Cell(bool header, std::size_t column);

  PdfObjects& objects_;
  int root_ = 0;
  int document_ = 0;
  std::vector<int> documentKids_;
  Element text_;  // the heading or paragraph open
  Table table_;
  Row row_;
  bool newBand_ = false;         // a band has started since the last cell
  Element* placed_ = nullptr;    // the element of the item placed last
  int page_ = 0;                 // the page's object
  std::vector<int> owners_;      // the page's elements, by MCID
  std::vector<int> pageArrays_;  // each page's array of the parent tree
  std::string body_;             // the object being written
};

}  // namespace billprint
