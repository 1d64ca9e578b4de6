#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tallora::testing {

// One page of a hand-written PDF: its media box in points, its /Rotate and
// a grey band across its top (so a drawn page is not blank).
struct FixturePage {
  double width = 595;
  double height = 842;
  int rotate = 0;
};

// A small valid PDF with exactly these pages, written by hand so a test can
// have what a writer would not make (a page turned by /Rotate).
inline QByteArray fixturePdf(const QList<FixturePage>& pages) {
  QList<QByteArray> objects;
  QByteArray kids;
  for (int i = 0; i < pages.size(); ++i) kids += QByteArray::number(3 + 2 * i) + " 0 R ";
  objects << "<< /Type /Catalog /Pages 2 0 R >>";
  objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  for (int i = 0; i < pages.size(); ++i) {
    const FixturePage& page = pages[i];
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(page.width) + ' ' +
                   QByteArray::number(page.height) + "] /Rotate " + QByteArray::number(page.rotate) +
                   " /Contents " + QByteArray::number(4 + 2 * i) + " 0 R >>";
    const QByteArray stream = "0.6 0.6 0.6 rg 0 " + QByteArray::number(page.height - 40) + ' ' +
                              QByteArray::number(page.width) + " 40 re f";
    objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
  }
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    offsets << pdf.size();
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace tallora::testing
