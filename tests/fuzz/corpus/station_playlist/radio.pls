[playlist]
NumberOfEntries=2
File1=mms://radio.example/live
File2=http://radio.example:8000/live
Title2=Live
