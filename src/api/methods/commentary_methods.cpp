/*
 * Binds the commentary services to their method names, each with the argument readers that turn
 * the call's inputs into the service's parameters.
 */
#include "api/methods/commentary_methods.h"

#include "data/services/commentaries.h"

namespace kalamo::api {

void addCommentaryMethods(Registrar& def) {
  def("listCommentaries", data::listCommentaries);
  def("getCommentary", data::getCommentary, &A::object, &A::optText);
  def("getChapterCommentary", data::getChapterCommentary, &A::object, &A::optText);
  def("searchCommentary", data::searchCommentary, &A::text, &A::optText);
}

}  // namespace kalamo::api
