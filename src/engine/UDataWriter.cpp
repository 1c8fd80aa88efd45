/*
 * Builds the writer's info text from its class name and description.
 */
#include "UDataWriter.h"

std::string TDataWriter::GetInfo() const {
  return "DataWriter class " + ClassName() + "\r\n" + " Desc: " + GetDesc();
}
