/*
 * Copies a submitted form field by field into the create parameters and adds the establishment id,
 * which the form itself does not hold. Values pass as they are, with no trimming or checking, and
 * a new form field needs its own line here.
 */
#include "features/product/presentation/state/product_form_data.h"

namespace tallora {

CreateProductParams productParamsOf(const ProductFormData& data, const QString& establishmentId) {
  CreateProductParams params;
  params.establishmentId = establishmentId;
  params.categoryId = data.categoryId;
  params.taxIvaId = data.taxIvaId;
  params.taxIceId = data.taxIceId;
  params.taxIrbpnrId = data.taxIrbpnrId;
  params.name = data.name;
  params.description = data.description;
  params.codeMain = data.codeMain;
  params.codeAuxiliar = data.codeAuxiliar;
  params.privateProduct = data.privateProduct;
  params.service = data.service;
  params.tourism = data.tourism;
  params.inventory = data.inventory;
  params.unit = data.unit;
  params.cost = data.cost;
  params.profitMargin = data.profitMargin;
  return params;
}

}  // namespace tallora
