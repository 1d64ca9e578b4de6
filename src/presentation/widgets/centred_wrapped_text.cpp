#include "presentation/widgets/centred_wrapped_text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tallora {

QHBoxLayout* centredWrappedText(QLabel* label) {
  label->setSizePolicy(QSizePolicy::Expanding, label->sizePolicy().verticalPolicy());
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(label, 100);  // the label first takes the room, up to its maximum width
  row->addStretch(1);
  return row;
}

}  // namespace tallora
