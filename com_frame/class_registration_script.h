// The registration script of a class, made from its object map row:
//
//   HKCR
//   {
//   	<ProgID> = s '<description>'
//   	{
//   		CLSID = s '<{clsid}>'
//   	}
//   	<VersionIndependentProgID> = s '<description>'
//   	{
//   		CLSID = s '<{clsid}>'
//   	}
//   	NoRemove CLSID
//   	{
//   		ForceRemove <{clsid}> = s '<description>'
//   		{
//   			ProgID = s '<ProgID>'
//   			VersionIndependentProgID = s '<VersionIndependentProgID>'
//   			InprocServer32 = s '%MODULE%'
//   			{
//   				val ThreadingModel = s 'both'
//   			}
//   		}
//   	}
//   }
//
// %MODULE% is replaced by the library's full file name when the script is
// applied.
#pragma once

#include <string>

#include "com_frame/object_map.h"

std::string ClassRegistrationScript(const CLSID& clsid, const ClassRegistration& registration);

// The entry's own script when it has one, else the generated one.
std::string RegistrationScriptOf(const ObjectMapEntry& entry);
