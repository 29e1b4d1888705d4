<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground" tilewidth="60" tileheight="60" spacing="2" margin="1" tilecount="4" columns="2">
 <tileoffset x="0" y="4"/>
 <image source="../images/ground.png" width="123" height="123"/>
 <tile id="3">
  <properties>
   <property name="hard" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
