#pragma once
// Turns the cells of a matrix into a triangle mesh on the CPU: one quad per exposed face, merged
// greedily into rectangles of one colour. Which faces are exposed comes only from the cells' mask
// bits. No GL: the model and the instanced renderer upload the arrays themselves.

#include "render/QbtMatrix.h"

// Sets the matrix's vertex, triangle and index counts to what BuildMatrixMesh will write.
void CountMatrixFaces(QbtMatrix& matrix);

// Fills the matrix's vertex and index arrays (sized by CountMatrixFaces) and sets the counts to what
// was written.
void BuildMatrixMesh(QbtMatrix& matrix);
